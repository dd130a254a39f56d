/*
 * Measures one audio block from construction to destruction and folds the time into the shared
 * BlockPerfStats. The destructor goes by the flag saved at construction, so it never uses a start
 * time that was not taken. The buffer is held by reference and must outlive the scope.
 */
#include "processor/BlockPerfScope.h"

#include <algorithm>

BlockPerfScope::BlockPerfScope (BlockPerfStats& statsToUpdate, const juce::AudioBuffer<float>& blockBuffer,
                                double blockSampleRate) noexcept
    : stats (statsToUpdate),
      buffer (blockBuffer),
      sampleRate (blockSampleRate),
      enabled (statsToUpdate.perfTimingEnabled.load (std::memory_order_acquire))
{
    if (enabled)
        startMs = stats.clock();
}

BlockPerfScope::~BlockPerfScope()
{
    if (! enabled)
        return;

    const int numSamples = buffer.getNumSamples();

    if (sampleRate <= 0.0 || numSamples < BlockPerfStats::kMinTimedBlockSamples)
        return;

    stats.lastBlockSize.store (numSamples, std::memory_order_relaxed);

    const double elapsedMs = stats.clock() - startMs;
    // A peak of 10 ms fades to 9.95: a 4 ms block leaves it there, a 12 ms block raises it to 12.
    const float peak = stats.peakBlockMs.load (std::memory_order_relaxed) * BlockPerfStats::kPeakDecay;
    stats.peakBlockMs.store (std::max (peak, (float) elapsedMs), std::memory_order_relaxed);

    // The block's own duration is all the time there is before the host needs the next one.
    const double budgetMs = (double) numSamples / sampleRate * 1000.0;
    const float level = stats.overrunLevel.load (std::memory_order_relaxed);

    // At 48000 Hz, 480 samples give a budget of 10 ms; taking exactly 10 ms is not an overrun.
    if (elapsedMs > budgetMs)
    {
        stats.overrunCount.fetch_add (1, std::memory_order_relaxed);
        stats.overrunLevel.store (std::min (level + 1.0f, BlockPerfStats::kMaxOverrunLevel), std::memory_order_relaxed);
    }
    else
    {
        stats.overrunLevel.store (level * BlockPerfStats::kOverrunLevelDecay, std::memory_order_relaxed);
    }
}
