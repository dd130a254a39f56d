/*
 * Turns synth parameter values and route numbers into the short labels and colours of the synth
 * page, and works out the geometry of its knob arcs, depth rings and help box. The functions keep
 * no state and depend on their arguments and fixed constants, so they can be called in any order.
 */
#include "instruments/panels/SynthPageText.h"

#include <cmath>

namespace SynthPageText
{
juce::String waveName (int wave)
{
    static const char* const names[] = { "Sine", "Saw", "Triangle", "Square", "Pulse" };
    return juce::isPositiveAndBelow (wave, 5) ? juce::String (names[wave]) : juce::String ("?");
}

// A negative number brings its own minus sign, and 0 reads "+0".
juce::String signedNumber (int value)
{
    return (value >= 0 ? "+" : "") + juce::String (value);
}

juce::String levelText (double decibels)
{
    // The lowest decibel of the range also reads as silence: -59 gives "-inf", -58.9 still gives
    // "-58.9 dB".
    if (decibels <= -59.0)
        return "-inf";

    return juce::String (decibels, 1) + " dB";
}

juce::String timeText (double seconds)
{
    if (seconds < 0.001)
        return "0 ms";

    // The cast cuts off the fraction, so 0.9999 s reads "999 ms" and not "1000 ms".
    if (seconds < 1.0)
        return juce::String ((int) (seconds * 1000.0)) + " ms";

    return juce::String (seconds, 2) + " s";
}

juce::String cutoffText (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";

    return juce::String ((int) hz) + " Hz";
}

juce::String percentText (double fraction)
{
    // Truncates, so 0.999 reads "99%" and 100% appears at full value.
    return juce::String ((int) (fraction * 100.0)) + "%";
}

juce::String glideText (double seconds)
{
    return seconds < 0.001 ? juce::String ("Off") : juce::String ((int) (seconds * 1000.0)) + " ms";
}

juce::String filterTypeName (int type)
{
    static const char* const names[] = { "LP 12", "LP 24", "HP 12", "BP 12", "Notch" };
    return juce::isPositiveAndBelow (type, 5) ? juce::String (names[type]) : juce::String ("?");
}

juce::String sourceName (int source)
{
    // Sources count from 0 while the labels count from 1.
    if (juce::isPositiveAndBelow (source, 4))
        return "Macro " + juce::String (source + 1);

    switch (source)
    {
        case 4:  return "Velocity";
        case 5:  return "Pressure";
        case 6:  return "Slide";
        default: return "Filter Env";
    }
}

juce::String targetName (int target)
{
    static const char* const names[] = { "Cutoff", "Resonance", "Drive", "Detune", "Blend", "Width", "Level" };
    // Target 7 has no table entry and takes the fallback, as does a number out of range.
    return juce::isPositiveAndBelow (target, 7) ? juce::String (names[target]) : juce::String ("Filter Mix");
}

// Uses the same numbering as sourceName. The colours repeat those of the macro knobs and pads in
// the modulation section, so change them together.
juce::Colour sourceColour (int source)
{
    if (juce::isPositiveAndBelow (source, 4))
        return juce::Colour (0xFFEC4899);

    switch (source)
    {
        case 4:  return juce::Colour (0xFFEAB308);
        case 5:  return juce::Colour (0xFFF97316);
        case 6:  return juce::Colour (0xFF8B5CF6);
        default: return juce::Colour (0xFF38BDF8);
    }
}

juce::String routeBracket (double depth, bool bipolar, bool enabled)
{
    // Rounds to the nearest percent, unlike percentText: a depth of 0.256, bipolar and disabled,
    // gives "(26%, bi, off)" after two spaces.
    return "  (" + juce::String (juce::roundToInt (depth * 100.0)) + "%" + (bipolar ? ", bi" : "")
           + (enabled ? "" : ", off") + ")";
}

juce::String velocityTargetText (int enabledVelocityRoutes, int onlyRouteTarget, double velocityToCutoff)
{
    // The direct velocity-to-cutoff amount counts as one more target beside the routes. Amounts up
    // to 0.000001 count as none.
    const bool toCutoff = velocityToCutoff > 0.000001;
    const int count = enabledVelocityRoutes + (toCutoff ? 1 : 0);

    if (count == 0)
        return "NOT MAPPED";

    // With one target in all, it is either the direct cutoff amount or the single route, so
    // onlyRouteTarget is valid here.
    if (count == 1)
        return "-> " + (toCutoff ? targetName (0) : targetName (onlyRouteTarget)).toUpperCase();

    return "-> " + juce::String (count) + " TARGETS";
}
} // namespace SynthPageText

namespace SynthPageGeometry
{
float valueAngle (double position) noexcept
{
    // Positions are held to the arc's ends, and a NaN fails the comparison and gives the start.
    return position >= 0.0 ? kArcStart + (float) std::min (position, 1.0) * kArcSweep : kArcStart;
}

float ringSweep (int target, double depth) noexcept
{
    constexpr int cutoffTarget = 0, levelTarget = 6;
    // Scales the arc for targets where full depth covers less than the knob's range: depth 0.5 on
    // the level moves 0.091 of the sweep.
    const double reach = target == cutoffTarget ? 0.401 : target == levelTarget ? 0.182 : 1.0;
    return (float) (depth * (double) kArcSweep * reach);
}

RingArc ringArc (float theta, float sweep, bool bipolar) noexcept
{
    RingArc arc;

    // A bipolar ring extends to both sides of the value whatever the sign of the sweep, with its
    // handle at the upper end.
    if (bipolar)
    {
        arc.from = std::max (theta - std::abs (sweep), kArcStart);
        arc.to = std::min (theta + std::abs (sweep), kArcEnd);
        arc.handle = arc.to;
    }
    else
    {
        const float end = juce::jlimit (kArcStart, kArcEnd, theta + sweep);
        // A negative sweep ends before theta, so the ends are sorted to keep from <= to, while the
        // handle stays at the moving end.
        arc.from = std::min (theta, end);
        arc.to = std::max (theta, end);
        arc.handle = end;
    }

    return arc;
}

int ringIndexForDistance (float distance) noexcept
{
    // Rings lie 3.4 units apart from 28 outwards and the nearest wins: distance 30 gives 0.59,
    // which rounds to ring 1. Distances beyond either end take the closest ring.
    return juce::jlimit (0, 2, (int) std::round ((distance - 28.0f) / 3.4f));
}

int helpLines (float descriptionWidth) noexcept
{
    // 212 is the box width of 232 less 20 units.
    return descriptionWidth > 212.0f ? 2 : 1;
}

juce::Rectangle<float> helpBox (juce::Point<float> pointer, int lines) noexcept
{
    const float h = (float) lines * 13.0f + 32.0f;
    // The limit of 724 puts the right edge of the 232 wide box at 956.
    const float x = juce::jlimit (4.0f, 724.0f, pointer.x + 14.0f);
    float y = pointer.y - h - 10.0f;

    if (y < 4.0f)
        y = 4.0f;

    // The box goes above the pointer where it fits; this last limit keeps its bottom edge at 752
    // or higher.
    y = std::min (y, 756.0f - h - 4.0f);
    return { x, y, 232.0f, h };
}
} // namespace SynthPageGeometry
