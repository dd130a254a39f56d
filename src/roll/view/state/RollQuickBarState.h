#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The quick bar's hover, flyouts and hit rectangles. The mouse code sets the hover and the
    open/closing/leave members; the painter moves the slides and stores the rectangles. */
struct RollQuickBarState
{
    /** One flyout's opening, closing and slide. Times are high-resolution milliseconds. */
    struct Flyout
    {
        bool open = false;
        /** The mouse left the group; it closes once kCloseDelayMs have passed since leaveMs. */
        bool closing = false;
        double leaveMs = 0.0;
        /** Slide position 0..1, its value when the slide began, the target and the start. */
        float anim = 0.0f;
        float animFrom = 0.0f;
        float animTarget = 0.0f;
        double animStartMs = 0.0;
    };

    enum { numActionButtons = 8 };

    /** The action button under the mouse, -1 none. */
    int quickBarHoverIndex = -1;
    /** 1 while a button is hovered, 0.5 otherwise (set by the mouse code). */
    float quickBarOpacity = 0.5f;
    bool quickBarTabHover = false;

    std::array<juce::Rectangle<float>, numActionButtons> quickBarButtonBounds;

    /** The Flip button and its slid-out twin (empty while hidden). */
    std::array<juce::Rectangle<float>, 2> flipButtonBounds;
    /** The Flip button repeats a vertical flip (true) or a horizontal one. */
    bool flipVertical = false;
    Flyout flipFlyout;

    Flyout joinFlyout;
    /** The Join panel, its shorter (left) and longer (right) arrow. */
    std::array<juce::Rectangle<float>, 3> joinFlyoutBounds;

    juce::Rectangle<float> quickBarTabBounds;

    /** Top of the help overlay's card, written by its painter; the bar stays above it. */
    float helpOverlayTop = 1.0e9f;
};
