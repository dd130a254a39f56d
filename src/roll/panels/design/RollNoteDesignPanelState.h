#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Note Design panel's tabs, switches and drags. The working colours and the edited note are
    the roll's noteDesignEdit, the picker's values its design state; the rectangles are not kept:
    every press asks NoteDesignPanelLayout, which the painter draws from too. */
struct RollNoteDesignPanelState
{
    /** 0 "Color", 1 "Style", 2 "Expression". */
    int designTab = 0;
    bool designDefaultOn = false;
    /** The selected gradient stop of the edited note; -1 none. */
    int selectedStopIndex = -1;

    /** The roll's default design: what notes that follow it wear. */
    struct DefaultDesign
    {
        juce::uint32 colourA = 0xFF22C55E;
        juce::uint32 colourB = 0xFF16A34A;
        bool gradient = false;
        bool saved = false;
    };

    DefaultDesign defaultDesign;

    bool designSquareDrag = false, designHueDrag = false, lineWidthDrag = false, gradientStopDrag = false;
    /** The stop drag has taken its undo step (at its first move: a press that only selects a
        stop changes nothing). */
    bool stopDragUndoPushed = false;

    bool isAnyDragActive() const noexcept { return designSquareDrag || designHueDrag || lineWidthDrag || gradientStopDrag; }
};
