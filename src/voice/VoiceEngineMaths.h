#pragma once

#include <algorithm>
#include <cmath>

/** Small sums the voice engine's files share. */
namespace VoiceEngineMaths
{
inline float clamp01 (float x) noexcept { return x > 0.0f ? std::min (x, 1.0f) : 0.0f; }

/** An analysis value that is not a number or infinite counts as nothing. */
inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
} // namespace VoiceEngineMaths
