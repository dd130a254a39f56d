#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The audio block's timing figures for the editor's performance display and report.

    The audio thread writes the block and section figures (through BlockPerfScope and
    PerfStopwatch); the two interface figures at the end are written on the message thread by the
    roll's paint and the editor's tick. Readers take them without locks and tolerate stale values.
    Every time is a decaying peak in milliseconds. */
struct BlockPerfStats
{
    /** Reads the clock in milliseconds. Tests give a clock they drive themselves. */
    using Clock = double (*)();

    /** The platform's high-resolution performance counter in milliseconds. */
    static double highResolutionMs() { return juce::Time::getMillisecondCounterHiRes(); }

    static constexpr float kPeakDecay = 0.995f;
    static constexpr float kOverrunLevelDecay = 0.999f;
    static constexpr float kMaxOverrunLevel = 60.0f;
    /** Blocks this short say nothing about the real workload and are not timed. */
    static constexpr int kMinTimedBlockSamples = 16;

    /** Switches timing on or off (the editor's F10 key). Switching on first zeroes every figure
        but the editor tick's and the last block size, so the overrun count starts again;
        switching off only clears the flag. */
    void setTimingEnabled (bool shouldTime) noexcept;

    std::atomic<bool> perfTimingEnabled { false };
    std::atomic<float> peakBlockMs { 0.0f };
    std::atomic<float> synthMs { 0.0f };
    std::atomic<float> fxMs { 0.0f };
    std::atomic<float> engineMs { 0.0f };
    std::atomic<float> expandMs { 0.0f };
    /** Blocks whose time exceeded their own duration since timing was last switched on. */
    std::atomic<juce::int32> overrunCount { 0 };
    /** +1 per overrun up to 60, x 0.999 per block without one: a short-term indicator. */
    std::atomic<float> overrunLevel { 0.0f };
    std::atomic<juce::int32> lastBlockSize { 0 };

    /** The roll's whole paint pass, timed while timing is on. */
    std::atomic<float> perfPaintPeakMs { 0.0f };
    /** The editor's timer tick, always timed: it is what the interface costs even with the
        display off, so switching timing on never clears it. */
    std::atomic<float> perfUiTickPeakMs { 0.0f };

    Clock clock = &highResolutionMs;
};
