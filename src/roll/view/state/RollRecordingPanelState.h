#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Recording settings card's place and its drags: the card moved by its title bar and the two
    simplify-strength sliders, whose rectangles its painter stores (empty while not drawn). */
struct RollRecordingPanelState
{
    /** The card's offset, changed by moving it. */
    juce::Point<float> recordingPanelPosition;
    bool recordingPanelMove = false;
    /** The press position minus recordingPanelPosition. */
    juce::Point<float> recordingPanelGrab;

    /** The height the sheet's last paint measured for its content; 0 before the first. */
    float recordingPanelHeight = 0.0f;

    juce::Rectangle<float> recordingPitchSimplifyRect, recordingExprSimplifyRect;
    /** The simplify slider being dragged: 0 pitch, 1 expression, -1 none. */
    int simplifySliderDrag = -1;
};
