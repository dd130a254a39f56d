#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

/** Voice capture: takes the singer's audio, either from the host's blocks (the "Voice Sidechain"
    bus or the voice bus) or from its own audio device, and hands it to its analysis thread.

    Nothing runs until the processor prepares host-fed capture. */
class InputRecorder
{
public:
    static constexpr int kStampRingSize = 1024;

    struct HostPositionStamp
    {
        double beat = 0.0;
        juce::int64 capturePosition = 0;
    };

    InputRecorder();
    ~InputRecorder();

    /** True when the recorder takes its audio from the host's blocks. */
    bool isHostInputMode() const noexcept { return hostInputMode.load (std::memory_order_acquire); }

    /** Starts host-fed capture at sampleRate; restart is remembered for the next start. */
    void prepareForHostInput (double sampleRate, bool restart);

    // audio thread: no allocation, no waiting
    /** In host-input mode with at least one channel and one sample: counts the samples and takes
        them as one block of its input. */
    void processHostInput (const float* const* channels, int numChannels, int numSamples) noexcept;

    // audio thread: no allocation, no waiting
    /** Pairs a host beat with the current capture position: kept as the latest pair and written
        into the stamp ring at (stamp count mod 1024). */
    void stampHostPosition (double beat) noexcept;

    HostPositionStamp getLatestStamp() const noexcept;
    juce::int64 getSampleTotal() const noexcept { return sampleTotal.load (std::memory_order_relaxed); }

    /** Stops the analysis thread within timeoutMs and deletes it; clears the running flag. */
    void stopAnalysisThread (int timeoutMs);

    // Fields the processor reads and writes when it prepares to play.
    bool usesOwnAudioDevice = false;
    double storedSampleRate = 0.0;
    std::unique_ptr<juce::Thread> analysisThread;
    std::atomic<bool> analysisRunning { false };
    bool lastStartRestart = false;

    /** The audio block adds the voice-bus samples it discards to both. */
    std::atomic<juce::int64> capturePosition { 0 };
    std::atomic<juce::int64> sampleClock { 0 };

private:
    std::atomic<bool> hostInputMode { false };
    std::atomic<juce::int64> sampleTotal { 0 };
    std::array<HostPositionStamp, kStampRingSize> stampRing {};
    juce::int64 stampCount = 0;
    std::atomic<double> latestStampBeat { 0.0 };
    std::atomic<juce::int64> latestStampPosition { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputRecorder)
};
