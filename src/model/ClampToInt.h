#pragma once

/** Clamps a double to lo..hi and converts it to int. The clamp comes first because converting a
    value no int can hold (or NaN) is undefined behaviour; NaN gives lo, so a broken curve or a
    division by zero never yields a wild number. */
inline int clampToInt (double x, int lo, int hi) noexcept
{
    if (! (x >= (double) lo))
        return lo;

    if (x >= (double) hi)
        return hi;

    return (int) x;
}
