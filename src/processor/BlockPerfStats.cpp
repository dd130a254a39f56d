/*
 * Switches block timing, zeroing the figures before raising the flag, whose release store pairs
 * with the acquire load in BlockPerfScope's constructor.
 */
#include "processor/BlockPerfStats.h"

void BlockPerfStats::setTimingEnabled (bool shouldTime) noexcept
{
    // The current state is not checked, so passing true while timing is on zeroes the figures
    // again.
    if (shouldTime)
    {
        peakBlockMs.store (0.0f, std::memory_order_relaxed);
        synthMs.store (0.0f, std::memory_order_relaxed);
        fxMs.store (0.0f, std::memory_order_relaxed);
        engineMs.store (0.0f, std::memory_order_relaxed);
        expandMs.store (0.0f, std::memory_order_relaxed);
        overrunCount.store (0, std::memory_order_relaxed);
        overrunLevel.store (0.0f, std::memory_order_relaxed);
        perfPaintPeakMs.store (0.0f, std::memory_order_relaxed);
    }

    // Release: a block that sees the flag also sees the zeroed figures.
    perfTimingEnabled.store (shouldTime, std::memory_order_release);
}
