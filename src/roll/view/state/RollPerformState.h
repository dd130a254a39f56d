#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <limits>
#include <vector>

/** The Perform tool's take: the mouse's pitch sampled on every tick while the roll plays. */
struct RollPerformState
{
    struct Sample
    {
        double beat = 0.0;
        double pitch = 0.0;
        double expression = 0.0;
    };

    /** A take was asked for and starts on the next tick while the roll plays. */
    bool performArmed = false;
    bool performRecording = false;
    std::vector<Sample> performSamples;
    /** Which expression the wheel drives: 0 none, 1 pressure, 2 slide, 3 pan. */
    int performExprMode = 0;
    double performExprValue = 0.0;
    /** The note sounding on channel 16 for the live preview; -1 none. */
    int performNoteNumber = -1;

    // The REC settings panel: its button and rectangles as its painter stored them.
    juce::Rectangle<float> recPanelButtonRect, recPanelRect, recStrengthRect, recStrengthExprRect, recCaptureLfosRect;
    std::array<juce::Rectangle<float>, 3> recModeRects;
    bool recPanelOpen = false;
    /** 0 the strength slider, 1 the expression strength slider, -1 none. */
    int recActiveSlider = -1;

    /** The hovered row and the pointer of its readout; kNoHover while none. */
    static constexpr int kNoHover = std::numeric_limits<int>::min();
    int performHoverRow = kNoHover;
    juce::Point<int> performHoverPos { kNoHover, kNoHover };
};
