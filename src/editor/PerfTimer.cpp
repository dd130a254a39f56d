/*
 * Measures the time from construction to the first record call and folds it into a shared peak.
 */
#include "editor/PerfTimer.h"

#include <algorithm>

PerfTimer::PerfTimer (std::atomic<float>& figureToFeed, BlockPerfStats::Clock clockToRead) noexcept
    : figure (figureToFeed), clock (clockToRead), startMs (clockToRead())
{
}

void PerfTimer::record() noexcept
{
    // The destructor calls this too, so an earlier explicit call must win.
    if (recorded)
        return;

    recorded = true;
    const auto elapsedMs = (float) (clock() - startMs);
    const float decayed = figure.load (std::memory_order_relaxed) * BlockPerfStats::kPeakDecay;
    figure.store (std::max (decayed, elapsedMs), std::memory_order_relaxed);
}
