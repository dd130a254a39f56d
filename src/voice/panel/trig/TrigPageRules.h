#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The TRIG tab's decisions that need no window: what a pad tile is, the identity wait's stored
    value, the note box's items, the take strip's cells and how
    well each take sits with its pad, and the page's texts. The panel's controls, mouse and
    painter ask these, so a test checks them as numbers and words. */
namespace trigpagerules
{
constexpr int kMaxPads = 8;
constexpr int kTakes = 12;
constexpr int kFeatures = 32;
constexpr int kLowestNote = 24, kHighestNote = 84;

using Features = std::array<float, kFeatures>;

//==================================================================================================
// The pad grid

enum class Tile
{
    none,
    pad,
    add,
    reject
};

/** What tile index shows with padCount pads: a pad, the add tile right after them while there is
    room, the reject tile after that while no pad rejects and it still fits, else nothing. */
Tile tileKind (int index, int padCount, bool anyReject) noexcept;

//==================================================================================================
// The pad editor

/** The identity wait box's id as the engine stores it: 1..3, nothing chosen (0 or less) as 1. */
int trigWaitFromId (int id) noexcept;

/** The note box: ids are note + 1 (a box cannot hold id 0), the text "C3   36". */
int noteItemId (int note) noexcept;
int noteFromItemId (int id) noexcept;
juce::String noteItemText (int note);

/** The note under a pad's name: sharps and the octave note / 12 ("C5" is 60). */
juce::String padNoteName (int note);

/** The type box's first item: "Auto (Kick)" once the takes classify, else "Auto". */
juce::String autoItemText (int classifiedType);

/** The sample button: the file's name once it is loaded and still there, else the hint. */
juce::String sampleButtonText (bool sampleLoaded, const juce::String& samplePath);

//==================================================================================================
// The status box

juce::String teachingTitle (const juce::String& padName, int takeCount);
juce::String teachingHint (bool rejectPad);

//==================================================================================================
// The take strip

struct TakeStrip
{
    juce::Rectangle<float> label;
    std::array<juce::Rectangle<float>, kTakes> cells {};
};

/** The count on the left (at most 52 px scaled) and twelve cells 8 px high across the rest. */
TakeStrip takeStrip (juce::Rectangle<float> strip, float scale) noexcept;

/** A cell as the mouse tests it: left and top rounded down, right and bottom up. */
juce::Rectangle<int> cellBounds (juce::Rectangle<float> cell) noexcept;

/** Cosine similarity of two feature rows, in double precision. */
double cosine (const Features& a, const Features& b) noexcept;

/** The takes of one pad, and of every other pad that has takes. */
struct PadTakes
{
    const Features* rows = nullptr;
    int count = 0;
};

/** How each of a pad's takes sits: quality 0..1 against the pad's other takes (1 when there are
    fewer than two, or they all agree within 0.02), and whether it is closer to another pad's
    takes than to its own. */
struct TakeMarks
{
    std::array<float, kTakes> quality {};
    std::array<bool, kTakes> confused {};
};

TakeMarks takeMarks (PadTakes own, const PadTakes* others, int otherCount) noexcept;

//==================================================================================================
// A loaded sample's overview on its pad card

/** Bar i of 48: inset 7 px each side, 0.5 px narrower than its pitch (at least 1 px), value x
    10 px high (at least 1), centred in a 10 px band ending 6 px above the card's bottom. */
juce::Rectangle<float> sampleBar (juce::Rectangle<float> card, float scale, int index, float value) noexcept;
constexpr int kOverviewBars = 48;
} // namespace trigpagerules
