// A tick paced by the display refresh: at any refresh rate it comes at its interval on average,
// never bunched, and off screen the timer carries it.

#include "ui/foundation/RefreshPacedTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CountingTimer : juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

TEST (RefreshPacedTimer, TicksAtItsIntervalOnAverageAtAnyRefreshRate)
{
    constexpr int kInterval = 33;

    for (const double hz : { 60.0, 75.0, 100.0, 144.0, 240.0 })
    {
        juce::Component owner;
        CountingTimer timer;
        RefreshPacedTimer pacing (owner, timer, kInterval);
        pacing.start();
        ASSERT_TRUE (timer.isTimerRunning()) << "no refresh yet: the timer carries the tick";

        std::vector<double> tickTimes;
        const juce::uint32 wrapSoon = 0xFFFFFFFFu - 1000u;   // the counter wraps during the run

        for (int frame = 0; frame < (int) (hz * 10.0); ++frame)
        {
            const double ms = frame * 1000.0 / hz;
            const int before = timer.ticks;
            pacing.refreshAt (wrapSoon + (juce::uint32) ms);

            if (timer.ticks != before)
                tickTimes.push_back (ms);
        }

        EXPECT_FALSE (timer.isTimerRunning()) << hz << " Hz: the refresh paces the tick";
        EXPECT_NEAR ((double) tickTimes.size(), 10000.0 / kInterval, 2.0) << hz << " Hz";

        for (size_t i = 1; i < tickTimes.size(); ++i)
        {
            const double gap = tickTimes[i] - tickTimes[i - 1];
            // A tick lands on the nearest refresh to its due time, so it may move by a refresh.
            ASSERT_GE (gap, kInterval - RefreshPacedTimer::kEarlyMs - 1000.0 / hz) << hz << " Hz, tick " << i;
            ASSERT_LE (gap, kInterval + 1000.0 / hz + 1) << hz << " Hz, tick " << i;
        }
    }
}

TEST (RefreshPacedTimer, AStallStartsAfreshAndStoppedItTicksNoMore)
{
    juce::Component owner;
    CountingTimer timer;
    RefreshPacedTimer pacing (owner, timer, 33);
    pacing.start();

    pacing.refreshAt (1000);
    pacing.refreshAt (5000);   // four seconds without a refresh: one tick, not a burst
    pacing.refreshAt (5010);
    EXPECT_EQ (timer.ticks, 2);

    pacing.stop();
    pacing.refreshAt (6000);
    EXPECT_EQ (timer.ticks, 2);
    EXPECT_FALSE (timer.isTimerRunning());
}
} // namespace
