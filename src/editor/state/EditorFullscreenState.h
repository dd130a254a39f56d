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
    /** Whether the window wore the system's title bar: the standalone holder draws its own, with
        the close box, and must get that one back. */
    bool savedNativeTitleBar = false;
    bool savedResizable = true;
};
