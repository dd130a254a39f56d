#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

namespace nvtest
{
/** A sung take with vibrato whose truth is known: steady at the centre until the onset, then a
    sine of `depth` semitones whose rate drifts slowly by up to `rateDrift` of itself, with noise
    of up to `jitter` semitones on every point. */
struct VibratoShape
{
    double rateHz = 5.5;
    double depth = 0.5;
    double seconds = 2.0;
    double onsetSeconds = 0.3;
    double pointsPerSecond = 100.0;
    double jitter = 0.02;
    double rateDrift = 0.05;
    double centre = 0.0;

    static constexpr double kDriftHz = 0.7;

    /** The vibrato's phase, in cycles, at a time in seconds from the note's start. */
    double cyclesAt (double second) const noexcept
    {
        const double s = std::max (0.0, second - onsetSeconds);
        const double w = juce::MathConstants<double>::twoPi * kDriftHz;
        return rateHz * s + rateHz * rateDrift / w * (1.0 - std::cos (w * s));
    }

    /** The cycles the vibrato holds between two note times (0..1). */
    double cyclesBetween (double t0, double t1) const noexcept
    {
        return cyclesAt (t1 * seconds) - cyclesAt (t0 * seconds);
    }
};

/** A note of `count` pitch points evenly over note time 0..1, valued by the function of time. */
inline Note takeOfPoints (int count, const std::function<double (double)>& pitchAt)
{
    Note note;
    note.lengthBeats = 4.0;

    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        note.pitchPoints.emplace_back (t, pitchAt (t));
    }

    return note;
}

/** The take of this shape, its noise drawn from the seed. */
inline Note vibratoTake (const VibratoShape& shape, juce::int64 seed)
{
    juce::Random random (seed);
    const int count = (int) std::lround (shape.seconds * shape.pointsPerSecond) + 1;

    return takeOfPoints (count, [&] (double t)
    {
        const double second = t * shape.seconds;
        const double wave = second < shape.onsetSeconds
                                ? 0.0
                                : shape.depth * std::sin (juce::MathConstants<double>::twoPi * shape.cyclesAt (second));
        return shape.centre + wave + shape.jitter * (2.0 * random.nextDouble() - 1.0);
    });
}
} // namespace nvtest
