#pragma once

#include <juce_graphics/juce_graphics.h>

/** The synth swap prompt painted over the darkened roll (open while panels.promptOverlayOpen):
    taking over another instance's synth, or restoring the own one after such a swap. The mouse
    code opens it, fills the mode and name, and tests the rectangles the painter stores. */
struct RollSwapPromptState
{
    /** The prompt restores the own synth (true) or swaps to the other instance's (false). */
    bool swapRestoreMode = false;
    /** Display name of the other instance. */
    juce::String swapPeerName;
    /** The dialog box and its two buttons, stored by each frame that draws the prompt. */
    juce::Rectangle<float> swapPromptRect, swapConfirmRect, swapCancelRect;
};
