#pragma once

#include <juce_core/juce_core.h>

/** The hints the mouse code leaves for the status line. The timed hint is the roll's status
    message (RollNoticeState), set through showStatusMessage. */
struct RollHintState
{
    /** The control under the mouse; replaced on every move. */
    juce::String hoverHintText;
    /** The note, point or curve under the mouse for the current tool. */
    juce::String toolHoverHintText;
};
