#pragma once

#include "model/CustomNoteSetting.h"
#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "model/NoteListView.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <bitset>
#include <optional>
#include <vector>

/** The keyboard column's decisions as plain functions: which rows are in view, what each row is
    filled with (the key, then the highlights of what sounds or is marked), and its label's text,
    colour, size and box. PianoRollEditor::paintKeyboard draws the plans these return. */
namespace RollKeyboard
{
using PitchSet = std::bitset<128>;

/** One trigger voice of polyphonic trigger playback, as the keyboard follows it. */
struct TriggerVoice
{
    bool active = false;
    /** The roll's play-head beat at which the voice started. */
    double startBeat = 0.0;
    /** Where in the sketch the voice plays from (its cue's start beat). */
    double offsetBeats = 0.0;
    /** Loop length in beats; 0 or less: no loop. */
    double loopLength = 0.0;
    /** Where the loop goes back to, in beats from the cue's start. */
    double loopBack = 0.0;
};

/** The sketch positions that sound now: the play head, or with polyphonic triggers one position
    per active voice that has started (a looping voice wraps back to its loop-back point). */
std::vector<double> playPositions (double playheadBeat, bool polyphonicTriggers,
                                   const std::vector<TriggerVoice>& voices);

/** The pitches of the notes, ghosts left out, that sound at any of the positions: a note sounds
    from its start up to, but not at, its end. */
PitchSet soundingPitches (NoteListView notes, const std::vector<double>& positions);

/** The tuning root's pitch class: the focus note's class (0 when it is gone); else the lowest
    selected note's class; else 0. */
int tuningRootPitchClass (NoteListView notes, int focusNoteId, const NoteIdSet& selectedNoteIds);

/** The text after a row's name in tuning mode: the just ratio of the row's step above the root
    (its cents from the tuning's table), or empty. */
juce::String tuningRatioLabel (int pitch, int rootPitchClass, const Tuning& tuning);

/** Everything one frame of the column depends on. */
struct Inputs
{
    float keyboardWidth = 46.0f;
    float gridTop = 100.0f;
    float height = 600.0f;
    float scrollY = 55.0f;
    float zoomY = 5.12f;
    float uiScale = 1.0f;
    bool realisticKeys = true;

    bool scaleHighlight = false;
    int scaleRoot = 0;
    int scaleMode = 0;

    /** The tuning-root mode: tuning snap on a root-dependent tuning. */
    bool tuningRootMode = false;
    int tuningRoot = 0;

    // What lights a row, each its own strength.
    PitchSet auditioned, sounding, stampPreview, midiInput;

    juce::Colour accent { 0xFF6366F1 };
    juce::Colour backgroundDarkened { 0xFF0A0A0A };
    juce::Colour backgroundLightened { 0xFF303030 };

    float getRowHeight() const noexcept { return (height - gridTop) / (128.0f / zoomY); }
};

/** The first and last row (0 = pitch 127) to draw. */
std::pair<int, int> rowRange (const Inputs& in) noexcept;

struct Fill
{
    juce::Rectangle<float> area;
    juce::Colour colour;
};

/** A row's fills in drawing order, held in the row itself: the column plans every row in view
    each frame, and a list that grew on the heap would take memory for each of them. */
class RowFills
{
public:
    /** The most a row can need: the six fills of a realistic black key, the scale highlight and
        the five highlights of what sounds or is marked, two fills each. */
    static constexpr size_t kCapacity = 17;

    void add (const Fill& fill) noexcept
    {
        jassert (count < kCapacity);

        if (count < kCapacity)
            fills[count++] = fill;
    }

    size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    const Fill& operator[] (size_t i) const noexcept { return fills[i]; }
    const Fill* begin() const noexcept { return fills.data(); }
    const Fill* end() const noexcept { return fills.data() + count; }

private:
    std::array<Fill, kCapacity> fills {};
    size_t count = 0;
};

struct RowLabel
{
    juce::String text;
    juce::Colour colour;
    /** At 100 %: the style kit's font applies the UI scale. */
    float fontSize = 13.0f;
    juce::Rectangle<int> box;
};

struct Row
{
    int pitch = 0;
    /** Empty when the row lies outside the grid's height. */
    bool visible = false;
    /** The key and then each highlight, in drawing order. */
    RowFills fills;
    std::optional<RowLabel> label;
    /** The user's marker dot of a labelled key. */
    std::optional<Fill> marker;
};

/** The plan of row r: `name` is the row's pitch label (with its ratio in tuning mode) and
    keyLabel the user's setting of that key, if any. */
Row planRow (const Inputs& in, int row, const juce::String& name, const CustomNoteSetting* keyLabel);
} // namespace RollKeyboard
