#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor draws over its children besides the performance overlay: the frame bevel
    round the whole window, and the notice that covers it while an audio export renders. Neither
    is scaled by the UI scale: the bevel is one-pixel lines and the notice a fixed box. */

/** A dark one-pixel outline with a light top-left and a dark bottom-right edge inside it. */
void paintEditorBevel (juce::Graphics& g, int width, int height);

/** Darkens the whole editor and shows "Rendering Audio..." in a 280 x 70 box at its centre. */
void paintRenderingNotice (juce::Graphics& g, int width, int height);
