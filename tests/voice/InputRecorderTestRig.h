#pragma once

#include "voice/InputRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace nvtest
{
inline constexpr double kVoiceRate = 48000.0;

/** Feeds mono samples to a host-fed recorder in host-sized blocks. */
inline void feedHost (InputRecorder& recorder, const std::vector<float>& samples, int block = 512)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) block)
    {
        const float* channels[] = { samples.data() + start };
        recorder.processHostInput (channels, 1, (int) std::min<size_t> ((size_t) block, samples.size() - start));
    }
}

/** Waits for a condition the analysis thread brings about; false when it has not come within
    a generous limit (the test then fails on its own expectation, it never hangs). */
template <typename Condition>
bool eventually (Condition&& condition)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return condition();
}

/** The newest count conditioned samples the recorder captured. */
inline std::vector<float> latestCaptured (const InputRecorder& recorder, int count)
{
    std::vector<float> out ((size_t) count);
    recorder.copyLatestSamples (out.data(), count);
    return out;
}
} // namespace nvtest
