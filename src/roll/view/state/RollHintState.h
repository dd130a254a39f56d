#pragma once

#include <juce_core/juce_core.h>

/** The hints the mouse code leaves for the status line. The timed hint is the roll's status
    message (RollNoticeState), set through showStatusMessage. */
struct RollHintState
{
    /** The control under the mouse (panels, handles, the header, the top strip): the status
        line's first choice, shown without a tool picture. */
    juce::String hoverHintText;
    /** The canvas, the EXPRESSION panel and the scan panel: shown with the tool's picture while
        hoverHintText is empty. Moves past the panels empty it; drags write their warnings here
        (a point bent past the bend range says so), so the status line shows them. */
    juce::String toolHoverHintText;
};
