#pragma once

#include <algorithm>
#include <cmath>

/** Small value maps of the roll's input, plain functions of their arguments. */
namespace RollInputMath
{
/** A value near a whole number of at least 1 lands on it: an LFO depth dragged to 2.95 semitones
    is meant as 3. */
inline double snapNearWholeNumber (double x) noexcept
{
    const double whole = std::round (x);
    return whole >= 1.0 && std::abs (x - whole) <= 0.12 ? whole : x;
}

/** The "Note Thickness" slider's line width: 0.02 .. 2.0, finer at the thin end. */
inline float sliderToLineWidth (float s) noexcept
{
    if (s < 0.0f)
        return 0.02f;

    const float limited = std::min (s, 1.0f);
    return 0.02f + 1.98f * limited * limited;
}
} // namespace RollInputMath
