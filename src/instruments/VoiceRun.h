#pragma once

#include "instruments/SynthFilter.h"

#include <array>
#include <cstddef>

/** How a voice of either built-in instrument ends a run of its block: its dry samples through its
    filter, then into the output with the envelope's gains and the pan. A run is a few dozen
    samples, so the filter's state stays in registers across it.
    audio thread: no allocation, no waiting */
namespace VoiceRun
{
template <size_t Length>
using Samples = std::array<float, Length>;

/** The run's first `sounding` samples through the filter when it is on: wholly wet when
    `fullyFiltered`, else blended toward the filtered signal by `mix`. */
template <size_t Length>
void throughFilter (SynthFilter& filter, Samples<Length>& left, Samples<Length>& right, int sounding, float mix,
             bool fullyFiltered) noexcept
{
    if (! filter.enabled)
        return;

    Samples<Length> filteredLeft, filteredRight;
    filter.processStereo (left.data(), right.data(), filteredLeft.data(), filteredRight.data(), sounding);

    for (size_t k = 0; k < (size_t) sounding; ++k)
    {
        if (fullyFiltered)
        {
            left[k] = filteredLeft[k];
            right[k] = filteredRight[k];
        }
        else
        {
            left[k] += (filteredLeft[k] - left[k]) * mix;
            right[k] += (filteredRight[k] - right[k]) * mix;
        }
    }
}

/** Adds the run's first `sounding` samples into the output, scaled by the envelope's gain of
    each sample and by the pan of each side. */
template <size_t Length>
void addTo (float* outLeft, float* outRight, const Samples<Length>& gains, const Samples<Length>& left,
            const Samples<Length>& right, int sounding, float leftPan, float rightPan) noexcept
{
    for (size_t k = 0; k < (size_t) sounding; ++k)
    {
        outLeft[k] += gains[k] * left[k] * leftPan;
        outRight[k] += gains[k] * right[k] * rightPan;
    }
}
} // namespace VoiceRun
