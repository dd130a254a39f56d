#pragma once

#include <juce_graphics/juce_graphics.h>

/** The standalone window's fullscreen mode and what it puts back when it leaves. */
struct EditorFullscreenState
{
    bool isFullscreen = false;
    /** Set while leaving turns into entering again (the user shrank the window): the remembered
        bounds stay those from before fullscreen. */
    bool reentering = false;
    juce::Rectangle<int> savedBounds;
    int savedTitleBarHeight = 26;
    bool savedResizable = true;
};
