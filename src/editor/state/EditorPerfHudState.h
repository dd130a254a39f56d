#pragma once

#include <juce_graphics/juce_graphics.h>

/** The performance overlay over the roll (F10) and its frame counter. */
struct EditorPerfHudState
{
    bool perfHudVisible = false;
    /** The overlay box of the last paint. */
    juce::Rectangle<int> perfHudBounds;
    /** Start of the current frame-counting window, in milliseconds. */
    double fpsWindowStartMs = 0.0;
    int fpsFrameCount = 0;
    float fpsValue = 0.0f;
};
