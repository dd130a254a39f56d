#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// Small maths shared by the pitch tracker's stages (PitchTracker*.cpp) and no one else.
namespace pitch_tracker_maths
{
/** v limited to lo..hi; NaN gives lo, so a setting stored as NaN or a 0/0 never reaches a frame. */
inline double limit (double v, double lo, double hi) noexcept
{
    if (! (v >= lo))
        return lo;

    return v > hi ? hi : v;
}

/** Counts a run of frames up without ever passing what an int holds, however long the silence. */
inline void countUp (int& run) noexcept
{
    run = (run < (1 << 30) ? run : (1 << 30) - 1) + 1;
}

/** The frequency of envelope point i (fractional) on the 150 Hz..3 kHz axis of equal ratios. */
inline double envelopeAxisHz (double i) noexcept
{
    return 150.0 * std::pow (20.0, i / 127.0);
}

/** The offset -0.5..0.5 of a parabola's vertex through (-1, a), (0, b), (1, c); 0 when flat. */
inline double parabolicOffset (double a, double b, double c) noexcept
{
    const double curvature = a - 2.0 * b + c;

    if (! (std::abs (curvature) > 1e-9))
        return 0.0;

    return limit (0.5 * (a - c) / curvature, -0.5, 0.5);
}

/** Position 0..1 of ln (hz / low) between ln low and ln high; a high not above low by 1 % still
    divides by ln 1.01. */
inline double logPosition (double hz, double low, double high) noexcept
{
    const double ratio = std::fmax (high / low, 1.01);
    return limit (std::log (hz / low) / std::log (ratio), 0.0, 1.0);
}

/** The middle one of three values. */
inline float medianOf3 (const std::array<float, 3>& v) noexcept
{
    return std::max (std::min (v[0], v[1]), std::min (std::max (v[0], v[1]), v[2]));
}

/** Takes raw into a three-value history (the first after a reset fills it) and gives the median. */
inline float pushMedian (std::array<float, 3>& history, float raw) noexcept
{
    if (history[2] < 0.0f)
        history.fill (raw);
    else
    {
        history[0] = history[1];
        history[1] = history[2];
        history[2] = raw;
    }
    return medianOf3 (history);
}

/** smoothed follows target by at most step; a smoothed value below 0 (none yet) jumps there. */
inline float follow (float& smoothed, float target, double step) noexcept
{
    const double from = smoothed < 0.0f ? target : smoothed;
    smoothed = (float) (from + limit (target - from, -step, step));
    return smoothed;
}
} // namespace pitch_tracker_maths
