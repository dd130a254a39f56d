#include "roll/view/overlays/RollShortcutRows.h"

#include "ui/foundation/KeyBindings.h"

namespace RollShortcutRows
{
juce::String categoryLabel (int category)
{
    static const char* const labels[] { "All", "Tools", "Drawing", "Editing", "Select", "Navigate", "Express.",
                                        "Playback" };
    return category >= 0 && category < numCategories ? labels[category] : "";
}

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
        { expression, lit, -1, "LClick+Drag", "Add / paint expression point" },
        { expression, lit, -1, "RClick+Drag", "Erase expression points" },
        { expression, lit, -1, "W (Perform)", "Cycle MPE scroll wheel axis" },
        { expression, lit, -1, "Space (Stamp)", "Preview stamp chord at cursor" },

        { playback, lit, -1, "Space", "Play / Stop" },
        { playback, lit, -1, "Esc", "MIDI Panic (stop all notes)" },
        { playback, lit, -1, "Click header", "Move playhead to position" },
        { playback, lit, -1, "Loop flag drag", "Set loop end marker" },
    };

    return table;
}

std::vector<Row> buildRows (const KeyBindings& bindings)
{
    std::vector<Row> rows;
    rows.reserve (rowTable().size());

    for (const auto& entry : rowTable())
    {
        juce::String key;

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
    if (category != all && category != row.category)
        return false;

    if (search.isEmpty())
        return true;

    const auto wanted = search.toLowerCase();
    return row.key.toLowerCase().contains (wanted) || row.description.toLowerCase().contains (wanted);
}

std::vector<Row> filterRows (const std::vector<Row>& rows, int category, const juce::String& search)
{
    std::vector<Row> shown;

    for (const auto& row : rows)
        if (rowMatches (row, category, search))
            shown.push_back (row);

    return shown;
}

Scrollbar computeScrollbar (float x, float top, float viewHeight, float contentHeight, float scroll, float s)
{
    Scrollbar bar;
    bar.maxScroll = std::max (0.0f, contentHeight - viewHeight);
    bar.scroll = juce::jlimit (0.0f, bar.maxScroll, scroll);

    if (bar.maxScroll <= 0.0f)
        return bar;

    bar.track = { x, top, 8.0f * s, viewHeight };
    const float thumbHeight = std::max (viewHeight / contentHeight * viewHeight, 28.0f * s);
    bar.thumb = { x, top + bar.scroll / bar.maxScroll * (viewHeight - thumbHeight), 8.0f * s, thumbHeight };
    return bar;
}

juce::Rectangle<float> sheetBounds (juce::Rectangle<float> roll, float s) noexcept
{
    const float w = std::min (780.0f * s, roll.getWidth() - 40.0f);
    const float h = std::min (720.0f * s, roll.getHeight() - 40.0f);
    return juce::Rectangle<float> (w, h).withCentre (roll.getCentre());
}
} // namespace RollShortcutRows
