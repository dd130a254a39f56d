#pragma once

#include <algorithm>

/** v limited to 0..1; NaN gives 0, so a curve time from a zero-length division stays on the curve. */
inline double clamp01 (double v) noexcept
{
    return std::min (1.0, std::max (0.0, v));
}
