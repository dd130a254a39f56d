/*
 * Feeds medianPitch short runs of frames and compares each output: the first two confident pitches
 * pass unchanged, and from the third on the median counts, so 60, 61, 72 gives 61.
 */
#include "voice/PitchMedian.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST (PitchMedian, TakesOutASlipOnceThreeConfidentPitchesAreThere)
{
    // (pitch, confidence) in, pitch out, frame by frame.
    const struct { const char* name; std::vector<std::pair<float, float>> frames; std::vector<float> out; } cases[] = {
        { "an octave slip between two", { { 60, 0.9f }, { 72, 0.9f }, { 61, 0.9f } }, { 60, 72, 61 } },
        { "a slip on the third", { { 60, 0.9f }, { 61, 0.9f }, { 72, 0.9f }, { 61, 0.9f } }, { 60, 61, 61, 61 } },
        { "confidence 0.2 starts it again", { { 60, 0.9f }, { 61, 0.9f }, { 48, 0.2f }, { 72, 0.9f }, { 61, 0.9f } },
          { 60, 61, 48, 72, 61 } },
        { "an unpitched frame starts it again", { { 60, 0.9f }, { 61, 0.9f }, { 0, 0.9f }, { 72, 0.9f } }, { 60, 61, 0, 72 } },
    };

    for (const auto& c : cases)
    {
        // The caller owns this state: it must last from frame to frame and start empty for each
        // case, or one case's pitches would leak into the next.
        std::array<float, 3> history {};
        int count = 0;
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ (medianPitch (history, count, c.frames[i].first, c.frames[i].second), c.out[i]) << c.name << ", frame " << i;
    }
}
