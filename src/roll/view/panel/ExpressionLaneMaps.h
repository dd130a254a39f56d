#pragma once

#include <juce_graphics/juce_graphics.h>

/** The vertical scales of the EXPRESSION panel's lanes over a body rectangle B: velocities 1..127
    on a straight scale from B's bottom to its top, and every other value (pressure, slide, pan, CC
    lanes, 0..1) on a scale whose 0 lies h / 11 above the bottom, leaving a floor band below it.
    The painters draw with these and the mouse code converts positions and drags with the same
    ones, so a point lands exactly where it was dropped. PianoRollEditor takes them in as its own. */
struct ExpressionLaneMaps
{
    static float expressionValueToY (double value, juce::Rectangle<float> body) noexcept;
    static double expressionYToValue (float y, juce::Rectangle<float> body) noexcept;
    /** A value difference as a height in pixels (how far a handle's value offset reaches). */
    static float expressionValueToHeight (double valueDifference, juce::Rectangle<float> body) noexcept;
    /** A drag distance in pixels as a value difference; 0 for a body without height. */
    static double expressionPixelsToValue (float pixelDifference, juce::Rectangle<float> body) noexcept;
    static float velocityToY (int velocity, juce::Rectangle<float> body) noexcept;
    /** The velocity 1..127 at a y, halves rounded away from zero. */
    static int expressionYToVelocity (float y, juce::Rectangle<float> body) noexcept;
};
