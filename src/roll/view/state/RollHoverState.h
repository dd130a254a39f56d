#pragma once

#include <juce_graphics/juce_graphics.h>

/** Hover states the pointer's moves keep that no other state group holds. The roll keeps the
    rest where their painters read them (the quick bar's hover and flyouts, the loop end's hover,
    the hovered pitch point and end grip, the LFO hovers, the guide, the Perform row, the Stamp
    position). A move writes them; nothing else does. */
struct RollHoverState
{
    /** The selection's LFO button (0) or Chop button (1) under the pointer; -1 none. */
    int hoveredSelectionButton = -1;
    /** At a note edge: the end (right edge) is the target, else the start. */
    bool trimEndSide = true;
    /** Point tool: the note whose first-point tag is under the pointer; -1 none. */
    int pointTagNote = -1;
    /** The Export panel's drag-out strip is under the pointer. */
    bool exportDragHovered = false;
    /** Where the middle-button zoom showed its cursor; moves within 4 px of it keep that cursor
        while cursors.cursorRestoreMs is set. */
    juce::Point<int> zoomCursorPos;
};
