/*
 * Advances a fake clock by hand around a PaintTimer and checks what the timer leaves in its slot.
 */
#include "roll/view/PaintTimer.h"
#include "support/FakeRollClocks.h"

#include <gtest/gtest.h>

TEST (PaintTimer, KeepsADecayingPeakAndCountsOnlyTheFirstFinish)
{
    nvtest::FakeRollClocks clock;
    float slot = 10.0f;

    {
        PaintTimer timer (slot, true, clock);
        clock.advance (2);
        timer.finish();
        // Time after finish() must not count: a second store by the destructor would leave 52
        // here, not the decayed 10.
        clock.advance (50);
    }

    EXPECT_FLOAT_EQ (slot, 10.0f * PaintTimer::kPeakDecay) << "a faster frame lets the peak decay";

    {
        PaintTimer timer (slot, true, clock);
        clock.advance (30);
    }

    EXPECT_FLOAT_EQ (slot, 30.0f) << "a slower frame sets a new peak, stored by the destructor";

    {
        PaintTimer timer (slot, false, clock);
        clock.advance (100);
    }

    EXPECT_FLOAT_EQ (slot, 30.0f) << "a disabled timer writes nothing";
}
