#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** What marks time over the roll and keeps between frames: the loop end's hover, the navigator's
    panel, cached picture and hit rectangles, and the runner's frames. The view's own members (the
    navigator's form and pitch range, the saved camera view, runnerEnabled) stay in RollViewState;
    the loop markers' drags are gesture flags, and the camera path is RollCameraState's. */
struct RollTimeMarksState
{
    //==============================================================================================
    // Loop markers

    /** The mouse is over the loop end's pennant (drawn at full strength). */
    bool loopEndHover = false;

    //==============================================================================================
    // Navigator

    /** The floating panel; the painter keeps it inside the roll. */
    juce::Rectangle<float> navigatorPanelBounds { 100.0f, 100.0f, 360.0f, 240.0f };
    /** The lit arrow button of the strip: -1 left, 1 right, anything else neither. */
    int navigatorArrowState = 0;

    /** The note version the pitch range was last worked out at. */
    std::int64_t navigatorRangeVersion = -1;

    /** The strip's miniature as a picture, and the key it was drawn with. It is redrawn at once when
        its size, range, timeline length or accent changes, and at most every kImageThrottleMs while
        only the notes change. */
    juce::Image navigatorImage;
    std::int64_t navigatorImageVersion = -1;
    int navigatorImageWidth = 0;
    int navigatorImageHeight = 0;
    int navigatorImageLowPitch = 0;
    int navigatorImageHighPitch = 0;
    double navigatorImageBeats = -1.0;
    juce::uint32 navigatorImageAccent = 0;
    juce::uint32 navigatorImageTimeMs = 0;
    static constexpr juce::uint32 kImageThrottleMs = 250;

    // Hit rectangles, written by the painter of the form shown.
    juce::Rectangle<float> navigatorStripBounds, navigatorGripArea;
    juce::Rectangle<float> navigatorLeftButton, navigatorRightButton;
    juce::Rectangle<float> navigatorDockButton, navigatorMapArea;
    /** The view window on the miniature; empty when it would be less than 1 px wide or high. */
    juce::Rectangle<float> navigatorViewWindow;
    /** Never given a size: the panel has no zoom buttons, so these never catch a click. */
    juce::Rectangle<float> navigatorZoomOutButton, navigatorZoomInButton;

    //==============================================================================================
    // Runner

    /** The 36 frames cut from the sprite sheet, and the same tinted with runnerTintColour. */
    std::vector<juce::Image> runnerFrames;
    std::vector<juce::Image> runnerTintedFrames;
    juce::uint32 runnerTintColour = 0;
    /** The tempo in beats per minute (written by the audio thread); null: 120. */
    const std::atomic<double>* tempoSource = nullptr;
};
