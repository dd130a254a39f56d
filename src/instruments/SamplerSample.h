#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

/** One audio file loaded into the built-in sampler: the whole file decoded into memory, with its
    root note, its loop and its played region.

    A sample is built completely on the message thread and only then published to the audio
    thread, which never sees it change size. The fields the panel edits afterwards (root note, loop
    mode, the two regions) are atomics, and each region is one 64-bit value holding start and end
    together: the audio thread reads a region whole, so a drag can never hand it a start from one
    edit and an end from another. */
class SamplerSample
{
public:
    static constexpr int kDefaultRootNote = 60;
    static constexpr int kLowestRootNote = 0;
    static constexpr int kHighestRootNote = 127;
    static constexpr int kDefaultCrossfadeLength = 512;
    /** Half-width of the window searched for a zero crossing, in samples. */
    static constexpr int kZeroCrossingReach = 256;
    /** Magnitude a sample must pass on each side for a sign change to count as a crossing. */
    static constexpr float kZeroCrossingFloor = 1.0e-6f;

    enum LoopMode
    {
        oneShot = 0,
        loopForward = 1,
        pingPong = 2
    };

    /** [start, end) in samples. */
    struct Region
    {
        int start = 0;
        int end = 0;

        int length() const noexcept { return end - start; }
        bool operator== (const Region& other) const noexcept { return start == other.start && end == other.end; }
    };

    /** Takes the decoded audio (channels x length, at least one channel and one sample). Root 60,
        one-shot, loop region the whole file, played region the whole file. */
    SamplerSample (juce::AudioBuffer<float>&& decodedAudio, double sourceSampleRate, juce::String sampleName);

    const juce::AudioBuffer<float>& getAudio() const noexcept { return audio; }
    int getLength() const noexcept { return length; }
    int getNumChannels() const noexcept { return audio.getNumChannels(); }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    const juce::String& getName() const noexcept { return name; }

    int getRootNote() const noexcept { return rootNote.load (std::memory_order_relaxed); }
    /** Kept in 0..127. */
    void setRootNote (int note) noexcept;
    int getLoopMode() const noexcept { return loopMode.load (std::memory_order_relaxed); }
    void setLoopMode (int mode) noexcept { loopMode.store (mode, std::memory_order_relaxed); }

    Region getLoopRegion() const noexcept { return unpack (loopRegion.load (std::memory_order_acquire)); }
    /** Start kept in 0..length - 1, end in start + 1..length. */
    void setLoopRegion (int start, int end) noexcept;
    /** The stored played region; an end below 1 stands for the end of the file. */
    Region getPlayRegion() const noexcept { return unpack (playRegion.load (std::memory_order_acquire)); }
    /** As setLoopRegion. */
    void setPlayRegion (int start, int end) noexcept;

    /** The root note that the first channel's pitch suggests, by normalised autocorrelation over
        a window of at most 4096 samples a quarter into the file; `fallback` when no lag correlates
        at 0.5 or more (noise, silence, a file too short to hold a period of 30 Hz). */
    static int detectRootNote (const float* samples, int length, double sampleRate, int fallback = kDefaultRootNote) noexcept;

    /** The sign change of the first channel nearest to `position` within +-256 samples (the lower
        one on ties), or `position` when there is none. Used to snap dragged region edges. */
    int findZeroCrossing (int position) const noexcept;

    /** The loop region a loop mode switched on with an empty region would get: a stretch between
        zero crossings in the file's middle half, its end nudged to a crossing of the same slope as
        its start; the whole file when the file is short or no such stretch exists. */
    Region findAutomaticLoop() const noexcept;

    /** Samples blended across the loop seam, at most half the loop; the panel draws and drags it. */
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    void setCrossfadeLength (int samples);
    /** Refills the crossfade buffer from the loop region (message thread). The playback reads the
        file directly; the buffer shows the panel what the seam blends. */
    void buildLoopCrossfade();
    const juce::AudioBuffer<float>& getLoopCrossfade() const noexcept { return crossfade; }

private:
    static std::uint64_t pack (Region r) noexcept;
    static Region unpack (std::uint64_t packed) noexcept;
    Region clampedRegion (int start, int end) const noexcept;

    juce::AudioBuffer<float> audio;
    double sourceSampleRate = 44100.0;
    int length = 0;
    juce::String name;

    std::atomic<int> rootNote { kDefaultRootNote };
    std::atomic<int> loopMode { oneShot };
    std::atomic<std::uint64_t> loopRegion { 0 };
    std::atomic<std::uint64_t> playRegion { 0 };

    int crossfadeLength = kDefaultCrossfadeLength;
    juce::AudioBuffer<float> crossfade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerSample)
};
