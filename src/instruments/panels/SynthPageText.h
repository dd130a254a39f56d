#pragma once

#include <juce_graphics/juce_graphics.h>

/** The value texts, names and colours of the built-in synth page, and the small geometric rules
    its painters and gestures share. Plain functions, so tests can check them without painting. */
namespace SynthPageText
{
    juce::String waveName (int wave);
    /** "+0", "+2", "-1". */
    juce::String signedNumber (int value);
    /** "-inf" at -59 dB and below, else one decimal and " dB". */
    juce::String levelText (double decibels);
    /** "0 ms" below 1 ms, "500 ms" below 1 s, else "1.00 s". */
    juce::String timeText (double seconds);
    /** "999 Hz" below 1 kHz (truncated), else "1.0 kHz". */
    juce::String cutoffText (double hz);
    juce::String percentText (double fraction);
    juce::String glideText (double seconds);
    juce::String filterTypeName (int type);
    juce::String sourceName (int source);
    juce::String targetName (int target);
    juce::Colour sourceColour (int source);
    /** The route's menu title bracket: "  (50%, bi, off)". */
    juce::String routeBracket (double depth, bool bipolar, bool enabled);
    /** The VELOCITY pad's target text from its enabled velocity routes' targets and the
        velocity-to-cutoff amount. */
    juce::String velocityTargetText (int enabledVelocityRoutes, int onlyRouteTarget, double velocityToCutoff);
}

namespace SynthPageGeometry
{
    constexpr float kArcStart = juce::MathConstants<float>::pi * 1.25f;
    constexpr float kArcEnd = juce::MathConstants<float>::pi * 2.75f;
    constexpr float kArcSweep = juce::MathConstants<float>::pi * 1.5f;

    /** The knob's value angle for a normalised position. */
    float valueAngle (double position) noexcept;
    /** The angle a route of this depth sweeps on a knob of this target: Cutoff and Level sweep
        less, so a full-depth ring there matches what the ear hears of the change. */
    float ringSweep (int target, double depth) noexcept;

    struct RingArc
    {
        float from = 0.0f, to = 0.0f, handle = 0.0f;
    };

    /** A bipolar ring swings both ways around the value (handle at the upper end); a unipolar one
        runs from the value to value + sweep. Both stay inside the knob's track. */
    RingArc ringArc (float theta, float sweep, bool bipolar) noexcept;

    /** Which ring a press at this distance from the knob's centre grabs, 0..2. */
    int ringIndexForDistance (float distance) noexcept;

    /** One line up to 212 units of description, two beyond. */
    int helpLines (float descriptionWidth) noexcept;
    /** The help box for a pointer, kept on the canvas. */
    juce::Rectangle<float> helpBox (juce::Point<float> pointer, int lines) noexcept;
}
