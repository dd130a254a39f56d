/*
 * Measures the time between start and stop and folds it into a shared atomic as a slowly falling
 * peak.
 */
#include "processor/PerfStopwatch.h"

#include <algorithm>

void PerfStopwatch::start (std::atomic<float>& section, const BlockPerfStats& stats) noexcept
{
    target = &section;
    enabled = stats.perfTimingEnabled.load (std::memory_order_acquire);
    clock = stats.clock;
    startMs = enabled ? clock() : 0.0;
}

void PerfStopwatch::stop() noexcept
{
    if (! enabled || target == nullptr)
        return;

    enabled = false;
    const double elapsedMs = clock() - startMs;
    const float decayed = target->load (std::memory_order_relaxed) * BlockPerfStats::kPeakDecay;
    // A peak of 2.0 followed by a reading of 1.0 becomes 1.99, while a reading of 3.0 replaces it.
    target->store (std::max (decayed, (float) elapsedMs), std::memory_order_relaxed);
}
