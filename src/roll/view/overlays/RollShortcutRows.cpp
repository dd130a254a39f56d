/*
 * Supplies the shortcuts sheet with its rows, its scrollbar arithmetic and the places of its
 * controls. Rows go from the fixed table through buildRows, which fills in the key texts, and then
 * filterRows, which narrows them by tab and search. The scrollbar functions are a pair: one turns
 * a scroll into a thumb position, the other turns a pointer position back into a scroll.
 * sheetLayout fills a SheetLayout once per size and scale, and that struct's methods derive tabs,
 * rows and cells from it, so they need a layout made there first.
 */
#include "roll/view/overlays/RollShortcutRows.h"

#include "ui/foundation/KeyBindings.h"

#include <algorithm>
#include <cmath>

namespace RollShortcutRows
{
juce::String categoryLabel (int category)
{
    // The order must follow the Category enum, because the category value is the index; a new
    // category needs its label at the same place.
    static const char* const labels[] { "All", "Tools", "Drawing", "Editing", "Select", "Navigate", "Express.",
                                        "Playback" };
    // An index outside the enum, numCategories included, gives an empty text instead of reading
    // past the array.
    return category >= 0 && category < numCategories ? labels[category] : "";
}

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid while the program runs. Literal rows carry their text and the action -1, which is not
// looked up; the others leave the text empty and name an action. Two rows may name the same
// action, as the two for quickJoin do, and then both follow one binding.
const std::vector<RowSpec>& rowTable()
{
    using K = KeyBindings;
    constexpr auto lit = KeySource::literal;
    constexpr auto key = KeySource::keyOf;
    constexpr auto both = KeySource::bindingTextOf;

    static const std::vector<RowSpec> table {
        { toolsCategory, both, K::toolPencil, "", "Pencil (Draw) tool" },
        { toolsCategory, key, K::toolPoint, "", "Point tool" },
        { toolsCategory, both, K::toolSelect, "", "Select (Highlight) tool" },
        { toolsCategory, key, K::toolCut, "", "Cut (Slice) tool" },
        { toolsCategory, key, K::toolBrush, "", "Brush (Freehand) tool" },
        { toolsCategory, key, K::toolStamp, "", "Stamp (Chord) tool" },
        { toolsCategory, key, K::toolPerform, "", "Perform tool" },
        { toolsCategory, key, K::cycleFollow, "", "Cycle follow mode (Off/Play/Cam)" },
        { toolsCategory, both, K::toggleHelp, "", "Toggle this help overlay" },
        { toolsCategory, key, K::toggleOscilloscope, "", "Visualizer" },
        { toolsCategory, key, K::toggleReveal, "", "Toggle Reveal Mode (draw-along)" },

        { drawing, lit, -1, "LClick", "Draw new note" },
        { drawing, lit, -1, "LClick+Drag", "Create note + set length" },
        { drawing, lit, -1, "DblClick note", "Add pitch point" },
        { drawing, lit, -1, "Shift+Click", "Place pitch points on note" },
        { drawing, lit, -1, "RClick+Drag", "Erase notes (or delete per pref)" },
        { drawing, lit, -1, "Drag note body", "Move note" },
        { drawing, lit, -1, "Hold on segment", "Grab whole note to drag" },
        { drawing, lit, -1, "Alt/MidBtn+Drag", "Bend curve shape (bezier)" },
        { drawing, lit, -1, "Drag left edge", "Trim note start" },
        { drawing, lit, -1, "Drag handle >", "Extend note right" },
        { drawing, lit, -1, "Shift+Drag note", "Duplicate note(s)" },
        { drawing, lit, -1, "DblClick pt", "Add pitch point (Point tool)" },
        { drawing, lit, -1, "Drag point", "Move point (snapped)" },
        { drawing, lit, -1, "Shift (drag pt)", "XY snap (grid lock)" },
        { drawing, lit, -1, "Ctrl+Drag pt", "Free vertical (unsnapped)" },
        { drawing, lit, -1, "Alt+Drag pt", "Free horizontal (time)" },
        { drawing, lit, -1, "Alt/MidBtn+Drag pt", "Create bezier handles" },
        { drawing, lit, -1, "Alt/MidBtn Click pt", "Remove bezier handles" },
        { drawing, lit, -1, "Dbl Alt/MidBtn seg", "Reset curve to straight" },
        { drawing, lit, -1, "RClick point", "Delete pitch point" },
        { drawing, lit, -1, "Brush: Drag", "Paint freehand pitch curve" },
        { drawing, lit, -1, "Brush: +RClick", "Lock to note while painting" },
        { drawing, lit, -1, "Perform: +RClick", "Lock to note while recording" },
        { drawing, lit, -1, "Stamp: Click", "Place chord at cursor" },
        { drawing, lit, -1, "Stamp: Scroll", "Cycle chord type" },
        { drawing, lit, -1, "Stamp: Sh+Scroll", "Cycle voicing / inversion" },
        { drawing, lit, -1, "Cut: Drag", "Slice through notes" },
        { drawing, lit, -1, "Perform: Drag", "Record sliding pitch (playing)" },

        { editing, lit, -1, "Ctrl+Z", "Undo" },
        { editing, lit, -1, "Ctrl+Shift+Z", "Redo" },
        { editing, lit, -1, "Ctrl+Y", "Redo (alternative)" },
        { editing, lit, -1, "Ctrl+C", "Copy selected notes" },
        { editing, lit, -1, "Ctrl+V", "Paste at playhead" },
        { editing, lit, -1, "Ctrl+B", "Duplicate at end (FL-style)" },
        { editing, lit, -1, "Ctrl+D", "Deselect all" },
        { editing, lit, -1, "Ctrl+Q", "Simplify / reduce pitch points" },
        { editing, lit, -1, "Delete / Bksp", "Delete selected notes/points" },
        { editing, key, K::quickJoin, "", "Join / merge selected notes" },
        { editing, KeySource::keyOfPoint, K::quickJoin, "", "Merge selected pitch points" },
        { editing, key, K::quickLFO, "", "LFO (quick-apply or Ctrl+L editor)" },
        { editing, key, K::quickRamp, "", "Quick-apply ramp (last settings)" },
        { editing, lit, -1, "Ctrl+R", "Open Ramp Editor dialog" },
        { editing, lit, -1, "Shift+Up/Down", "Transpose +/-1 semitone" },
        { editing, lit, -1, "Ctrl+Up/Down", "Transpose +/-12 (octave)" },
        { editing, lit, -1, "Shift+Up/Dn (pt)", "Move points +/-1 semitone" },
        { editing, lit, -1, "Ctrl+Up/Dn (pt)", "Move points +/-12 (octave)" },
        { editing, lit, -1, "N", "Align Note-On to first pitch pt" },
        { editing, key, K::unison, "", "Detuned Unison" },

        { selecting, lit, -1, "LClick+Drag", "Box-select notes (Select tool)" },
        { selecting, lit, -1, "LClick note", "Select single note" },
        { selecting, lit, -1, "Shift+Click", "Add / remove from selection" },
        { selecting, lit, -1, "Ctrl+A", "Select all notes" },
        { selecting, lit, -1, "Drag header bar", "Time-range select" },
        { selecting, lit, -1, "DblClick header", "Clear time selection" },
        { selecting, lit, -1, "Drag selected", "Move all selected notes" },
        { selecting, lit, -1, "RClick note", "Note context menu" },
        { selecting, lit, -1, "DblRClick+Drag", "Ghost / unghost paint" },

        { navigating, lit, -1, "Scroll", "Pan horizontally" },
        { navigating, lit, -1, "Shift+Scroll", "Pan vertically" },
        { navigating, lit, -1, "Ctrl+Scroll", "Zoom horizontal (at cursor)" },
        { navigating, lit, -1, "Alt+Scroll", "Zoom vertical" },
        { navigating, lit, -1, "MidClick+Drag", "Grab and pan the view" },
        { navigating, key, K::zoomToFit, "", "Zoom to fit (selection or all)" },

        { expression, lit, -1, "Alt+1", "Pitch lane (bend curve)" },
        { expression, lit, -1, "Alt+2", "Pan (X) - CC10" },
        { expression, lit, -1, "Alt+3", "Slide (Y) - CC74" },
        { expression, lit, -1, "Alt+4", "Pressure (Z) - Aftertouch" },
        { expression, lit, -1, "LClick+Drag", "Add a point and drag it" },
        { expression, lit, -1, "RClick point", "Delete expression point" },
        { expression, lit, -1, "W (Perform)", "Cycle MPE scroll wheel axis" },
        { expression, lit, -1, "Space (Stamp)", "Preview stamp chord at cursor" },

        { playback, lit, -1, "Space", "Play / Stop" },
        { playback, lit, -1, "Esc", "MIDI Panic (stop all notes)" },
        { playback, lit, -1, "Click header", "Move playhead to position" },
        { playback, lit, -1, "Loop flag drag", "Set loop end marker" },
    };

    return table;
}

// The key texts are copied into the rows, so a list built earlier does not follow a later
// rebinding; it has to be built again. Table order is kept.
std::vector<Row> buildRows (const KeyBindings& bindings)
{
    std::vector<Row> rows;
    rows.reserve (rowTable().size());

    for (const auto& entry : rowTable())
    {
        juce::String key;

        // There is no default case: a new KeySource value without a case here would leave the key
        // text blank.
        switch (entry.source)
        {
            case KeySource::literal:       key = entry.key; break;
            case KeySource::keyOf:         key = bindings.getKeyLetter (entry.action); break;
            case KeySource::bindingTextOf: key = bindings.getBindingText (entry.action); break;
            case KeySource::keyOfPoint:    key = bindings.getKeyLetter (entry.action) + " (Point)"; break;
        }

        rows.push_back ({ key, entry.description, entry.category });
    }

    return rows;
}

bool rowMatches (const Row& row, int category, const juce::String& search)
{
    // The row must pass the tab first, so a search typed under one tab does not find rows of
    // another; only all spans the whole list.
    if (category != all && category != row.category)
        return false;

    if (search.isEmpty())
        return true;

    // The search text is used as typed, spaces included. "redo" finds "Redo (alternative)" through
    // the description, and "ctrl+y" finds the same row through its key.
    const auto wanted = search.toLowerCase();
    return row.key.toLowerCase().contains (wanted) || row.description.toLowerCase().contains (wanted);
}

// Returns copies in their original order, so the result does not depend on the input list staying
// alive.
std::vector<Row> filterRows (const std::vector<Row>& rows, int category, const juce::String& search)
{
    std::vector<Row> shown;

    for (const auto& row : rows)
        if (rowMatches (row, category, search))
            shown.push_back (row);

    return shown;
}

// A view of 400 over content of 1000 at scale 1 gives a largest scroll of 600 and a thumb of 160.
// A scroll of 300 is half of the range, so the thumb starts halfway along its 240 of travel, 120
// below the top.
Scrollbar computeScrollbar (float x, float top, float viewHeight, float contentHeight, float scroll, float s)
{
    Scrollbar bar;
    bar.maxScroll = std::max (0.0f, contentHeight - viewHeight);
    bar.scroll = juce::jlimit (0.0f, bar.maxScroll, scroll);

    // Returning here leaves track and thumb empty and keeps the divisions below away from a zero
    // maxScroll.
    if (bar.maxScroll <= 0.0f)
        return bar;

    bar.track = { x, top, 8.0f * s, viewHeight };
    // The thumb takes the visible share of the track, but very long content would shrink it too
    // far to grab: 400 over 8000 gives 20, raised to 28 at scale 1.
    const float thumbHeight = std::max (viewHeight / contentHeight * viewHeight, 28.0f * s);
    bar.thumb = { x, top + bar.scroll / bar.maxScroll * (viewHeight - thumbHeight), 8.0f * s, thumbHeight };
    return bar;
}

// Reverses the thumb placement of computeScrollbar. With a track of 400 at 0, a thumb of 160 and a
// grab of 10, a pointer at 130 wants the thumb's top at 120, half of the travel, and so returns
// half of maxScroll. Pointers beyond either end stop at 0 or maxScroll.
float scrollForThumbAt (float y, float grab, const juce::Rectangle<float>& track, const juce::Rectangle<float>& thumb,
                        float maxScroll) noexcept
{
    // The minimum of 1 avoids dividing by zero when thumb and track are equally long, as they are
    // when both are empty.
    const float travel = std::max (1.0f, track.getHeight() - thumb.getHeight());
    return juce::jlimit (0.0f, 1.0f, (y - grab - track.getY()) / travel) * maxScroll;
}

//==================================================================================================
namespace
{
constexpr int kCategoryCount = numCategories;
} // namespace

juce::Rectangle<float> SheetLayout::categoryTab (int category) const noexcept
{
    // Each step is a tab plus a gap of 4s; categoryAt must use the same step or clicks would drift
    // away from the drawn tabs.
    return { categoryBand.getX() + (float) category * (categoryTabWidth + 4.0f * s), categoryBand.getY(),
             categoryTabWidth, categoryBand.getHeight() };
}

// Tests x alone, so whether the pointer is at the band's height is for the caller to check. The
// gap after a tab counts as part of that tab. With tabs 89 wide at scale 1 the step is 93, and 200
// from the band's left gives 2.15, tab 2.
int SheetLayout::categoryAt (float x) const noexcept
{
    const float step = categoryTabWidth + 4.0f * s;
    // In a very narrow panel the tab width turns negative and the step can reach zero or less; the
    // first tab is returned then.
    const auto index = step > 0.0f ? static_cast<int> ((x - categoryBand.getX()) / step) : 0;
    return juce::jlimit (0, kCategoryCount - 1, index);
}

float SheetLayout::rowTop (int row, float scroll) const noexcept
{
    return list.getY() + rowPitch * (float) row - scroll;
}

int SheetLayout::rowAt (float y, float scroll) const noexcept
{
    // The inverse of rowTop. floor matters above the list: 10 pixels over the first row gives -1,
    // where a plain cast would give row 0. The result is not limited, so callers must check it
    // before using it as an index. rowPitch is 0 until sheetLayout sets it.
    return static_cast<int> (std::floor ((y - list.getY() + scroll) / rowPitch));
}

juce::Rectangle<float> SheetLayout::keyCell (int row, float scroll) const noexcept
{
    // The 24s cell sits 7s below the row's top, which leaves 7s under it in the 38s pitch and so
    // centres it.
    return { panel.getX() + 30.0f * s, rowTop (row, scroll) + 7.0f * s, 44.0f * s, 24.0f * s };
}

juce::Rectangle<float> SheetLayout::altKeyCell (int row, float scroll) const noexcept
{
    // The cells are 44s wide, so a shift of 50s leaves 6s between the two.
    return keyCell (row, scroll).translated (50.0f * s, 0.0f);
}

// Takes no scroll, so these buttons stay fixed to the panel. At scale 1, row 2 starts 148 + 96 =
// 244 below the panel's top.
juce::Rectangle<float> SheetLayout::modifierButton (int gestureRow) const noexcept
{
    return { panel.getX() + 30.0f * s, panel.getY() + 148.0f * s + 48.0f * s * (float) gestureRow, 60.0f * s, 28.0f * s };
}

SheetLayout sheetLayout (float rollWidth, float rollHeight, float s) noexcept
{
    SheetLayout layout;
    layout.s = s;

    // The margin of 40 is in plain pixels, not scaled. At scale 1 a roll of 1000 by 600 gives a
    // panel of 780 by 560 at (110, 20).
    const float w = std::min (780.0f * s, rollWidth - 40.0f);
    const float h = std::min (720.0f * s, rollHeight - 40.0f);
    layout.panel = { (rollWidth - w) / 2.0f, (rollHeight - h) / 2.0f, w, h };

    const float x0 = layout.panel.getX(), y0 = layout.panel.getY();
    layout.contentLeft = x0 + 20.0f * s;
    layout.contentWidth = w - 40.0f * s;

    layout.categoryBand = { layout.contentLeft, y0 + 78.0f * s, layout.contentWidth, 20.0f * s };
    // Eight tabs have seven gaps of 4s between them, hence the 28s; the last tab ends at the
    // band's right edge.
    layout.categoryTabWidth = (layout.contentWidth - 28.0f * s) / 8.0f;

    const float tabWidth = 160.0f * s, gap = 6.0f * s;
    const float tabsLeft = x0 + (w - (2.0f * tabWidth + gap)) / 2.0f;
    // These tabs overlap the category band in height, which works because they belong to the
    // customize view and the band to the list view.
    layout.keysTab = { tabsLeft, y0 + 56.0f * s, tabWidth, 40.0f * s };
    layout.modifiersTab = layout.keysTab.translated (tabWidth + gap, 0.0f);

    const float listTop = y0 + 106.0f * s;
    // The 54s below the list stay free inside the panel. In the 560-high panel at y 20 the list
    // runs from 126 to 526.
    const float listBottom = y0 + h - 54.0f * s;
    layout.list = { layout.contentLeft, listTop, layout.contentWidth, listBottom - listTop };
    layout.rowPitch = 38.0f * s;
    return layout;
}
} // namespace RollShortcutRows
