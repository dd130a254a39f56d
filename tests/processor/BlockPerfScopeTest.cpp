/*
 * Checks the timing figures kept for audio blocks: overruns, a decaying peak, and separate times
 * for sections of a block. A BlockPerfScope times from its construction to its destruction, a
 * PerfStopwatch from start to stop, and both write into the shared BlockPerfStats. Time comes from
 * a fake clock that moves only when a test advances it, so the expected values are exact.
 */
#include "processor/BlockPerfScope.h"
#include "processor/PerfStopwatch.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The tests drive time themselves: the scope reads the clock at construction and destruction.
double fakeNowMs = 0.0;
// Lets tests prove that disabled timing never asks for the time. Being global like fakeNowMs, it
// is reset in SetUp.
int clockReads = 0;

double fakeClock()
{
    ++clockReads;
    return fakeNowMs;
}

class BlockPerfScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeNowMs = 1000.0;
        clockReads = 0;
        stats.clock = &fakeClock;
        stats.setTimingEnabled (true);
    }

    /** One timed block of the given size that takes elapsedMs. */
    void runBlock (int numSamples, double elapsedMs, double sampleRate = 48000.0)
    {
        // The scope is declared after the buffer, so it is destroyed first, while the buffer still
        // exists. Its destructor reads the clock after the time was advanced, which makes the
        // difference elapsedMs.
        juce::AudioBuffer<float> buffer (2, numSamples);
        BlockPerfScope scope (stats, buffer, sampleRate);
        fakeNowMs += elapsedMs;
    }

    BlockPerfStats stats;
};
} // namespace

TEST_F (BlockPerfScopeTest, ABlockOverrunsWhenItTakesLongerThanItsOwnDuration)
{
    // 512 samples at 48 kHz last 10.667 ms.
    struct Case { double elapsedMs; int overruns; float level; };
    // 512 / 48000 s is 10.6667 ms, so 10.67 is just over the limit and 10.66 just under it.
    const Case cases[] = { { 11.0, 1, 1.0f }, { 10.67, 1, 1.0f }, { 10.66, 0, 0.0f }, { 1.0, 0, 0.0f } };

    for (const auto& c : cases)
    {
        // Switching timing on again zeroes the figures, so each row starts afresh; otherwise the
        // second row would count 2 overruns.
        stats.setTimingEnabled (true);
        runBlock (512, c.elapsedMs);
        EXPECT_EQ (stats.overrunCount.load(), c.overruns) << c.elapsedMs;
        EXPECT_FLOAT_EQ (stats.overrunLevel.load(), c.level) << c.elapsedMs;
        EXPECT_FLOAT_EQ (stats.peakBlockMs.load(), (float) c.elapsedMs);
        EXPECT_EQ (stats.lastBlockSize.load(), 512);
    }
}

TEST_F (BlockPerfScopeTest, OverrunLevelSaturatesAtSixtyAndDecaysPerCleanBlock)
{
    for (int i = 0; i < 70; ++i)
        runBlock (512, 12.0);

    // The count goes on to 70 while the level stops at 60.
    EXPECT_EQ (stats.overrunCount.load(), 70);
    EXPECT_FLOAT_EQ (stats.overrunLevel.load(), 60.0f);

    runBlock (512, 1.0);
    // Each clean block multiplies the level by 0.999: 60 becomes 59.94, then about 59.88.
    EXPECT_FLOAT_EQ (stats.overrunLevel.load(), 60.0f * 0.999f);
    runBlock (512, 1.0);
    EXPECT_FLOAT_EQ (stats.overrunLevel.load(), 60.0f * 0.999f * 0.999f);
}

TEST_F (BlockPerfScopeTest, PeakDecaysPerBlockUntilItMeetsTheBlockTime)
{
    runBlock (512, 8.0);
    float expected = 8.0f;

    // From 8 ms, a factor of 0.995 per block takes about 415 blocks to fall to 1 ms, so 599 blocks
    // cover both the decay and the floor.
    for (int k = 1; k < 600; ++k)
    {
        runBlock (512, 1.0);
        expected = std::max (expected * 0.995f, 1.0f);
        ASSERT_FLOAT_EQ (stats.peakBlockMs.load(), expected) << k;
    }

    EXPECT_FLOAT_EQ (stats.peakBlockMs.load(), 1.0f);
}

TEST_F (BlockPerfScopeTest, ShortBlocksUnpreparedRatesAndDisabledTimingChangeNothing)
{
    runBlock (512, 2.0);
    const float peak = stats.peakBlockMs.load();

    runBlock (15, 50.0);             // too short to say anything
    runBlock (512, 50.0, 0.0);       // before preparation

    // The size is still that of the first block, so the 15-sample block was left out entirely, not
    // just its time.
    EXPECT_EQ (stats.lastBlockSize.load(), 512);
    EXPECT_EQ (stats.peakBlockMs.load(), peak);
    EXPECT_EQ (stats.overrunCount.load(), 0);

    stats.setTimingEnabled (false);
    clockReads = 0;
    runBlock (512, 50.0);
    EXPECT_EQ (clockReads, 0) << "disabled timing reads no clock";
    EXPECT_EQ (stats.overrunCount.load(), 0);
}

TEST_F (BlockPerfScopeTest, TimingSwitchedOnMidBlockRecordsNothingForThatBlock)
{
    stats.setTimingEnabled (false);
    {
        juce::AudioBuffer<float> buffer (2, 512);
        // Timing is off when the scope is constructed, and that decides for the whole block:
        // without a start time, the 30 ms that follow cannot be measured.
        BlockPerfScope scope (stats, buffer, 48000.0);
        stats.setTimingEnabled (true);
        fakeNowMs += 30.0;
    }

    EXPECT_EQ (stats.overrunCount.load(), 0);
    EXPECT_EQ (stats.lastBlockSize.load(), 0);
}

TEST_F (BlockPerfScopeTest, SwitchingTimingOnZeroesEveryFigure)
{
    runBlock (512, 20.0);
    // Set by hand, so that the reset is seen to reach the section times as well as the block
    // figures.
    stats.synthMs = 3.0f;
    stats.expandMs = 1.0f;

    stats.setTimingEnabled (true);

    EXPECT_EQ (stats.peakBlockMs.load(), 0.0f);
    EXPECT_EQ (stats.synthMs.load(), 0.0f);
    EXPECT_EQ (stats.expandMs.load(), 0.0f);
    EXPECT_EQ (stats.overrunCount.load(), 0);
    EXPECT_EQ (stats.overrunLevel.load(), 0.0f);
    EXPECT_TRUE (stats.perfTimingEnabled.load());

    stats.synthMs = 3.0f;
    stats.setTimingEnabled (false);
    EXPECT_EQ (stats.synthMs.load(), 3.0f) << "switching off only clears the flag";
}

TEST_F (BlockPerfScopeTest, StopwatchKeepsADecayingPeakPerMeasurement)
{
    PerfStopwatch watch;

    watch.start (stats.fxMs, stats);
    fakeNowMs += 4.0;
    watch.stop();
    EXPECT_FLOAT_EQ (stats.fxMs.load(), 4.0f);

    watch.start (stats.fxMs, stats);
    fakeNowMs += 1.0;
    watch.stop();
    // The new 1 ms is below the decayed peak, 4 * 0.995 = 3.98, so the peak is kept.
    EXPECT_FLOAT_EQ (stats.fxMs.load(), 4.0f * 0.995f);

    fakeNowMs += 100.0;
    watch.stop(); // a second stop measures nothing
    EXPECT_FLOAT_EQ (stats.fxMs.load(), 4.0f * 0.995f);

    EXPECT_EQ (stats.synthMs.load(), 0.0f) << "a section that did not run keeps its value";

    stats.setTimingEnabled (false);
    stats.fxMs = 2.0f;
    // With timing off, start and stop must neither read the clock nor decay the stored 2 ms.
    clockReads = 0;
    watch.start (stats.fxMs, stats);
    fakeNowMs += 50.0;
    watch.stop();
    EXPECT_EQ (stats.fxMs.load(), 2.0f);
    EXPECT_EQ (clockReads, 0);
}

TEST_F (BlockPerfScopeTest, TimingAllocatesNothing)
{
    // The buffer allocates its samples, so it is made before counting starts.
    juce::AudioBuffer<float> buffer (2, 512);
    PerfStopwatch engine, synth;

    nvtest::AllocationCounter allocations;
    {
        BlockPerfScope scope (stats, buffer, 48000.0);
        synth.start (stats.synthMs, stats);
        synth.stop();
        engine.start (stats.engineMs, stats);
        // 12 ms is longer than the block's 10.667 ms, so the overrun path is covered by the
        // allocation count too.
        fakeNowMs += 12.0;
        engine.stop();
    }
    // Read after the inner braces close, so the scope's destructor, which records the block, is
    // included.
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (stats.overrunCount.load(), 1);
}
