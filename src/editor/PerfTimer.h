#pragma once

#include "processor/BlockPerfStats.h"

#include <atomic>

/** Times a stretch of message-thread work into one of the processor's decaying-peak figures:
    made at the start, it records the elapsed milliseconds when it ends (or at record(), whichever
    comes first), so every way out of the timed code is counted once.

    The figure becomes max(figure x 0.995, elapsed): a spike shows at once and fades slowly. */
class PerfTimer
{
public:
    explicit PerfTimer (std::atomic<float>& figureToFeed,
                        BlockPerfStats::Clock clockToRead = &BlockPerfStats::highResolutionMs) noexcept;
    ~PerfTimer() { record(); }

    /** Feeds the figure; only the first call counts. */
    void record() noexcept;

    PerfTimer (const PerfTimer&) = delete;
    PerfTimer& operator= (const PerfTimer&) = delete;

private:
    std::atomic<float>& figure;
    BlockPerfStats::Clock clock;
    double startMs;
    bool recorded = false;
};
