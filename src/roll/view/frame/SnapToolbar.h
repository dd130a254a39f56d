#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The snap toolbar's row of short texts in the strip below the grid: the pitch grid, time and
    pitch snapping (reading "OFF" while the key that bypasses them is held), the tuning snapped to
    and the scale lock, separated by small dots and set flush right. PianoRollEditor::paintSnapToolbar
    draws it and stores the clickable items' rectangles. */
namespace SnapToolbar
{
/** What clicking an item does: nothing, or toggle time snap, pitch snap or the scale lock. */
enum class ItemKind
{
    label = 0,
    timeSnap = 1,
    pitchSnap = 2,
    scaleLock = 3
};

struct Item
{
    juce::String text;
    juce::Colour colour;
    /** Drawn at half alpha: the option is off. */
    bool dim = false;
    ItemKind kind = ItemKind::label;
};

struct Inputs
{
    int pitchDivisions = 12;
    bool timeSnapEnabled = true;
    bool pitchSnapEnabled = true;
    bool tuningSnapEnabled = false;
    bool hasActiveTuning = false;
    juce::String tuningName;
    bool scaleHighlight = false;
    bool scaleLock = false;
    /** The keys held now: Alt bypasses time snapping, Ctrl pitch snapping. */
    juce::ModifierKeys modifiers;
    juce::Colour accent;
};

/** The items in their order. */
std::vector<Item> items (const Inputs& in);

/** The tuning item's text: a note sign, a blank and the name, a name over 20 characters cut to
    18 and an ellipsis. */
juce::String tuningText (const juce::String& tuningName);

/** Where each item's text starts, given the text widths, on a row ending 10 px (times the UI
    scale) from the roll's right edge but never starting left of minStartX. */
std::vector<float> itemPositions (const std::vector<float>& textWidths, float rollWidth, float minStartX,
                                  float uiScale);

/** The same two lists written into lists the caller keeps (each emptied first): a toolbar drawn
    every frame then reuses their storage, and the items' texts are shared copies of texts made
    before. */
void items (const Inputs& in, std::vector<Item>& out);
void itemPositions (const std::vector<float>& textWidths, float rollWidth, float minStartX, float uiScale,
                    std::vector<float>& positions);

/** Space on each side of a separating dot, and the dot's size (times the UI scale). */
constexpr float kGap = 6.0f;
constexpr float kDot = 4.0f;
} // namespace SnapToolbar
