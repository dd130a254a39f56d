/*
 * Scores pairs of level histories: silence on either side gives no score, a delayed copy of the
 * output scores above the threshold, and unrelated noise scores below it.
 */
#include "voice/takes/FeedbackLoopCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Noise between -0.1 and 0.1; the same seed gives the same history again.
FeedbackLoopCheck::History signal (int seed)
{
    FeedbackLoopCheck::History h {};
    juce::Random random (seed);

    for (auto& v : h)
        v = random.nextFloat() * 0.2f - 0.1f;

    return h;
}
} // namespace

TEST (FeedbackLoopCheck, SilenceNeverScores)
{
    const FeedbackLoopCheck::History silent {};
    EXPECT_FALSE (FeedbackLoopCheck::score (silent, signal (1)).has_value());
    EXPECT_FALSE (FeedbackLoopCheck::score (signal (1), silent).has_value());
}

TEST (FeedbackLoopCheck, OwnOutputComingBackLateIsALoopAndUnrelatedAudioIsNot)
{
    const auto out = signal (7);

    // The input is the output 300 entries (a lag of 300, a multiple of the step) earlier.
    FeedbackLoopCheck::History in {};
    // The bound keeps k + 300 inside the array, so the last 300 entries of in stay zero. Halving
    // the level shows that a quieter return is still found.
    for (int k = 0; k + 300 < FeedbackLoopCheck::kHistory; ++k)
        in[(size_t) k] = 0.5f * out[(size_t) (k + 300)];

    const auto loop = FeedbackLoopCheck::score (in, out);
    ASSERT_TRUE (loop.has_value());
    EXPECT_GT (*loop, FeedbackLoopCheck::kThreshold);

    const auto unrelated = FeedbackLoopCheck::score (signal (99), out);
    ASSERT_TRUE (unrelated.has_value());
    EXPECT_LT (*unrelated, FeedbackLoopCheck::kThreshold);
}
