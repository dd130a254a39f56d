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

/** The scroll that puts the thumb's grab point (grab pixels below the thumb's top) at y: the
    thumb's travel along the track mapped onto 0 .. maxScroll. A press on the track and a drag of
    the thumb both scroll through it. */
float scrollForThumbAt (float y, float grab, const juce::Rectangle<float>& track,
                        const juce::Rectangle<float>& thumb, float maxScroll) noexcept;

/** Where the sheet and its controls lie in a roll of a size at UI scale s. The painter draws on
    these places and the presses test them, so a click lands where the eye sees the control. */
struct SheetLayout
{
    float s = 1.0f;
    /** The sheet: min (780s, width - 40) by min (720s, height - 40), centred. */
    juce::Rectangle<float> panel;
    /** Content left (panel left + 20s) and width (panel width - 40s). */
    float contentLeft = 0.0f;
    float contentWidth = 0.0f;

    // The list view.
    /** The band of the eight category tabs, 20s high. */
    juce::Rectangle<float> categoryBand;
    float categoryTabWidth = 0.0f;
    juce::Rectangle<float> categoryTab (int category) const noexcept;
    /** The tab under x (clamped to 0..7). */
    int categoryAt (float x) const noexcept;

    // The customize view.
    juce::Rectangle<float> keysTab, modifiersTab;
    /** The rebinding list: from listTop down to listBottom (exclusive), rows rowPitch apart. */
    juce::Rectangle<float> list;
    float rowPitch = 0.0f;
    float rowTop (int row, float scroll) const noexcept;
    /** The row under y (may lie beyond the last action or above the first). */
    int rowAt (float y, float scroll) const noexcept;
    juce::Rectangle<float> keyCell (int row, float scroll) const noexcept;
    juce::Rectangle<float> altKeyCell (int row, float scroll) const noexcept;
    /** The modifier button of gesture row i on the Modifiers tab. */
    juce::Rectangle<float> modifierButton (int gestureRow) const noexcept;
};

SheetLayout sheetLayout (float rollWidth, float rollHeight, float s) noexcept;
} // namespace RollShortcutRows
