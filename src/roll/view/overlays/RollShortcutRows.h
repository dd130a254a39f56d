#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class KeyBindings;

/** The shortcuts sheet's list and scrollbar as plain functions: the 86 rows are a fixed table whose
    key texts come from the current key bindings each time the list is built. */
namespace RollShortcutRows
{
enum Category
{
    all = 0, toolsCategory, drawing, editing, selecting, navigating, expression, playback, numCategories
};

/** The tab labels, index 0 "All" to 7 "Playback". */
juce::String categoryLabel (int category);

/** Where a row's key text comes from. */
enum class KeySource
{
    literal,       // the text as written
    keyOf,         // the action's key, upper case
    bindingTextOf, // the action's key and second key ("V/M")
    keyOfPoint     // the action's key followed by " (Point)"
};

struct RowSpec
{
    int category;
    KeySource source;
    int action;
    const char* key;
    const char* description;
};

/** The table, in the sheet's order. */
const std::vector<RowSpec>& rowTable();

struct Row
{
    juce::String key;
    juce::String description;
    int category = 0;
};

/** Every row with its key text from the bindings. */
std::vector<Row> buildRows (const KeyBindings& bindings);

/** A row shows under the category (0 all) when the lower-cased key text or description contains
    the lower-cased search text (an empty search matches all). */
bool rowMatches (const Row& row, int category, const juce::String& search);

std::vector<Row> filterRows (const std::vector<Row>& rows, int category, const juce::String& search);

/** The list's scrollbar for a view and content height. */
struct Scrollbar
{
    /** The largest scroll, and the scroll kept within 0 .. it. */
    float maxScroll = 0.0f;
    float scroll = 0.0f;
    /** Empty when nothing scrolls. */
    juce::Rectangle<float> track, thumb;
};

/** The track (8s wide) at x from top, and a thumb at least 28s long whose place follows the
    scroll. */
Scrollbar computeScrollbar (float x, float top, float viewHeight, float contentHeight, float scroll, float s);

/** The sheet, centred in the roll: at most 780s x 720s and 20 px clear of every edge. */
juce::Rectangle<float> sheetBounds (juce::Rectangle<float> roll, float s) noexcept;
} // namespace RollShortcutRows
