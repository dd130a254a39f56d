#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Note Design panel's tabs and drags. The working colours and the edited note are the
    roll's noteDesignEdit, the picker's values its design state, the Default chip the document's
    tools.autoColor; the rectangles are not kept:
    every press asks NoteDesignPanelLayout, which the painter draws from too. */
struct RollNoteDesignPanelState
{
    /** 0 "Color", 1 "Style", 2 "Expression". */
    int designTab = 0;
    /** The selected gradient stop of the edited note; -1 none. */
    int selectedStopIndex = -1;

    bool designSquareDrag = false, designHueDrag = false, lineWidthDrag = false, gradientStopDrag = false;
    /** The stop drag has taken its undo step (at its first move: a press that only selects a
        stop changes nothing). */
    bool stopDragUndoPushed = false;

    bool isAnyDragActive() const noexcept { return designSquareDrag || designHueDrag || lineWidthDrag || gradientStopDrag; }
};
