#pragma once

#include "processor/BlockPerfStats.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Times one whole audio block: constructed first thing in processBlock, it updates the block's
    decaying peak and the overrun figures when it goes out of scope, on every exit path.

    The enabled flag is sampled once at construction, so a block that started with timing off
    records nothing even if timing is switched on while it runs. Disabled, it costs one flag read
    and no clock read. */
class BlockPerfScope
{
public:
    // audio thread: no allocation, no waiting
    BlockPerfScope (BlockPerfStats& stats, const juce::AudioBuffer<float>& buffer, double sampleRate) noexcept;

    // audio thread: no allocation, no waiting
    ~BlockPerfScope();

    BlockPerfScope (const BlockPerfScope&) = delete;
    BlockPerfScope& operator= (const BlockPerfScope&) = delete;

private:
    BlockPerfStats& stats;
    const juce::AudioBuffer<float>& buffer;
    double sampleRate;
    bool enabled;
    double startMs = 0.0;
};
