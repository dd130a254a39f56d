/*
 * Computes camera motion from plain numbers: a value read off a keyed path, one easing step
 * towards a pitch, and an offset summed from sine waves. Nothing is kept between calls. The easing
 * therefore advances only when the caller passes each returned scroll back in, while the path and
 * the shake depend on their arguments alone.
 */
#include "roll/view/overlays/RollCamera.h"

#include <cmath>

namespace
{
/** A full turn, to the precision the shake was tuned with. */
constexpr double kTurn = 6.2832;
} // namespace

double RollCamera::pathValue (const std::vector<CurvePoint>& keys, double beat) noexcept
{
    if (keys.empty())
        return 0.0;

    if (beat <= keys.front().time)
        return keys.front().value;

    if (beat >= keys.back().time)
        return keys.back().value;

    // A beat on an inner key belongs to the segment ending there, so of two keys sharing a time
    // the earlier gives the value at that beat and the later takes over just after it.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const auto& k0 = keys[i];
        const auto& k1 = keys[i + 1];

        if (! (k0.time <= beat && beat <= k1.time))
            continue;

        const double span = k1.time - k0.time;
        const double u = span != 0.0 ? (beat - k0.time) / span : 0.0;
        const double a = k0.value;
        const double b = k1.value;

        if (! k0.hasHandles() && ! k1.hasHandles())
            return (1.0 - u) * a + u * b;

        // Handles are offsets from their own key's value: with a = b = 0, a handleInY of 4 and a
        // handleOutY of 0, halfway gives 3 x 0.125 x 4 = 1.5.
        const double v = 1.0 - u;
        return v * v * v * a + 3.0 * v * v * u * (a + k0.handleInY) + 3.0 * v * u * u * (b + k1.handleOutY)
             + u * u * u * b;
    }

    return 0.0;
}

float RollCamera::followPitchScroll (float scrollY, double pitch, float visibleRows, float smoothing) noexcept
{
    // Pitch 60 with 40 rows visible aims at 67 - 20 = 47, within 0 .. 88; when more than 128 rows
    // fit, the range shrinks to 0.
    const double target = juce::jlimit (0.0, std::max (0.0, 128.0 - visibleRows), (127.0 - pitch) - visibleRows * 0.5);
    return scrollY + (1.0f - smoothing * 0.98f) * static_cast<float> (target - scrollY);
}

RollCamera::Shake RollCamera::shake (double seconds, double amount) noexcept
{
    const double t = seconds;
    Shake s;
    // The weights add up to 1 on each axis, which keeps the sum within its leading factor; the
    // phases here stop the rows from moving in step with the beats.
    s.rows = amount * 1.5
           * (0.3 * std::sin (kTurn * 1.41 * t + 2.3) + 0.5 * std::sin (kTurn * 0.37 * t + 1.7)
              + 0.2 * std::sin (kTurn * 4.13 * t + 0.9));
    s.beats = amount * 0.8
            * (0.5 * std::sin (kTurn * 0.31 * t) + 0.3 * std::sin (kTurn * 1.17 * t) + 0.2 * std::sin (kTurn * 3.73 * t));
    return s;
}

juce::String RollCamera::keyLabel (double beat)
{
    return juce::String (beat, 1) + "b";
}
