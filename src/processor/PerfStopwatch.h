#pragma once

#include "processor/BlockPerfStats.h"

#include <atomic>

/** Times one section of the audio block (hosted synth, effect chain, engine, poly expansion) into
    one of BlockPerfStats' section figures, as a peak that decays by 0.995 per measurement.

    A section that does not run in a block keeps its value. Disabled, start() costs one flag read
    and stop() nothing. */
class PerfStopwatch
{
public:
    PerfStopwatch() noexcept = default;

    /** Samples the stats' enabled flag and, when it is set, the start time.
        audio thread: no allocation, no waiting */
    void start (std::atomic<float>& target, const BlockPerfStats& stats) noexcept;

    /** Updates the target when the stopwatch was enabled at start; a second stop does nothing.
        audio thread: no allocation, no waiting */
    void stop() noexcept;

private:
    std::atomic<float>* target = nullptr;
    bool enabled = false;
    double startMs = 0.0;
    BlockPerfStats::Clock clock = nullptr;
};
