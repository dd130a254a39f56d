#pragma once

#include <algorithm>
#include <array>

/** The analysis thread's three-pitch median, which takes single-frame slips (an octave, a
    subharmonic) out of the live pitch. history and count are its state: a frame whose pitch is
    not positive or whose confidence is 0.2 or less empties it and keeps its own pitch; from the
    third confident frame on, the pitch given back is the median of the last three. */
inline float medianPitch (std::array<float, 3>& history, int& count, float pitch, float confidence) noexcept
{
    constexpr float kMinConfidence = 0.2f;

    if (! (pitch > 0.0f && confidence > kMinConfidence))
    {
        count = 0;
        return pitch;
    }

    history[(size_t) (count % 3)] = pitch;
    ++count;

    if (count < 3)
        return pitch;

    auto sorted = history;
    std::sort (sorted.begin(), sorted.end());
    return sorted[1];
}
