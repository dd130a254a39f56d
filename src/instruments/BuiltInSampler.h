#pragma once

#include "instruments/SamplerSample.h"
#include "instruments/SamplerVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** The built-in sampler: plays one audio file chromatically from its root note, one voice per MPE
    member channel (2..15, and a spare voice for channel 16), each with its own envelope, a filter
    that the note's pressure and slide open, and the note's bend and pan. Channel 1 is not played.

    Threads. Loading a sample and editing its root and regions happen on the message thread. A new
    sample is complete before one atomic exchange publishes it; the sample it replaces is retired
    and freed only once the render count has moved on by two, so no block that began with it is
    still reading. The render reads the current sample, its root and its regions once per block.
    The parameter setters may run on any thread: each stores an atomic and bumps a generation
    counter, and the render copies the whole set into its voices when the counter moved. Nothing
    on the render path allocates or waits. */
class BuiltInSampler
{
public:
    static constexpr int kNumVoices = 14;
    /** getVoice's index of the channel-16 voice. */
    static constexpr int kSpareVoice = kNumVoices;
    /** 0 plays once ("1-Shot"), 1 loops forward ("Loop"), 2 back and forth ("Ping-Pong"). */
    static constexpr int kNumLoopModes = 3;
    /** 0 linear, 1 four-point Hermite. */
    static constexpr int kNumInterpolations = 2;
    /** No saved root note or panel edit leaves the MIDI range. */
    static constexpr int kLowestRootNote = SamplerSample::kLowestRootNote;
    static constexpr int kHighestRootNote = SamplerSample::kHighestRootNote;
    static constexpr int kDefaultRootNote = SamplerSample::kDefaultRootNote;
    /** Longer files are refused rather than decoded into memory that may not exist. */
    static constexpr juce::int64 kMaxSampleFrames = juce::int64 (1) << 27;
    /** Channels beyond the second are not kept: the sampler plays stereo. */
    static constexpr int kMaxSampleChannels = 2;
    static constexpr double kDefaultMemberBendRange = 48.0;
    /** A replaced sample is freed once this many renders have begun since it was replaced. */
    static constexpr std::uint64_t kRendersBeforeFree = 2;

    BuiltInSampler();
    ~BuiltInSampler();

    /** Stores the rate and silences every voice; the expression each member channel kept for its
        next note starts again from rest. */
    void prepare (double sampleRate);

    /** Clears the buffer, then renders the voices into channels 0 and 1, applying each MIDI event
        at its sample position, then glides the output gain and soft-clips. A buffer of fewer than
        two channels stays silent.
        audio thread: no allocation, no waiting */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    /** Frees the current sample, every retired one and the path (the processor is going away, or
        a test checks for leaks). Not while a render may run. */
    void release();

    bool hasSample() const noexcept { return loaded.load (std::memory_order_acquire) && current.load() != nullptr; }

    //==============================================================================================
    // Parameters ("bisSmp..."). Values that are not finite numbers are ignored.
    void setOctave (int octaves) noexcept;
    int getOctave() const noexcept;
    void setSemitones (int semitones) noexcept;
    int getSemitones() const noexcept;
    /** -59 dB and below is silence. */
    void setLevelDb (float decibels) noexcept;
    float getLevelDb() const noexcept;
    float getTargetGain() const noexcept;
    /** Stored as given: 0 linear, any other value Hermite. */
    void setInterpolation (int mode) noexcept;
    int getInterpolation() const noexcept;
    void setAttack (double seconds) noexcept;
    double getAttack() const noexcept;
    void setHold (double seconds) noexcept;
    double getHold() const noexcept;
    void setDecay (double seconds) noexcept;
    double getDecay() const noexcept;
    void setSustain (double level) noexcept;
    double getSustain() const noexcept;
    void setRelease (double seconds) noexcept;
    double getRelease() const noexcept;
    void setFilterOn (bool on) noexcept;
    bool getFilterOn() const noexcept;
    void setFilterType (int type) noexcept;
    int getFilterType() const noexcept;
    void setFilterCutoff (double hz) noexcept;
    double getFilterCutoff() const noexcept;
    void setFilterResonance (double amount) noexcept;
    double getFilterResonance() const noexcept;
    void setFilterDrive (double amount) noexcept;
    double getFilterDrive() const noexcept;
    void setFilterMix (double mix) noexcept;
    double getFilterMix() const noexcept;

    /** The bend range of the member channels in semitones, kept in 1..96; the processor writes
        its MPE range before every block. */
    void setMemberPitchBendRange (double semitones) noexcept;
    double getMemberPitchBendRange() const noexcept;

    //==============================================================================================
    // The sample: message thread.

    /** Decodes a regular audio file (WAV, AIFF, FLAC, Ogg Vorbis, MP3) into a new sample, detects
        its root note, and makes it the current one. A missing file, a folder, anything that is not
        a regular file (a pipe or a device would block the reading thread), an unreadable,
        unsupported, truncated or over-long file leaves the current sample and its path as they
        were and returns false. */
    bool loadSampleFile (const juce::File& file);

    /** The path of the last successful load; empty when none. */
    juce::String getSampleFile() const;
    /** The current sample's name (the file name without its extension), "" without one. */
    juce::String getSampleName() const;
    /** The path a document named whose sample did not load (missing, moved, not audio), so the
        user can be told which file to find; "" once a load succeeds. */
    juce::String getMissingSampleFile() const;
    void setMissingSampleFile (const juce::String& path);
    /** The current sample for the panel's drawing; null without one. Message thread. */
    const SamplerSample* getCurrentSample() const noexcept { return current.load (std::memory_order_acquire); }

    /** 60 without a sample. */
    int getRootNote() const noexcept;
    /** Kept in 0..127; nothing without a sample. */
    void setRootNote (int note) noexcept;
    /** Nothing without a sample. Switching a loop on while the loop region is empty finds one
        between zero crossings. */
    void setLoopMode (int mode);
    int getLoopMode() const noexcept;
    /** Start kept in 0..length - 1, end in start + 1..length; nothing without a sample. */
    void setLoopRegion (int start, int end);
    int getLoopStart() const noexcept;
    int getLoopEnd() const noexcept;
    /** As the loop region. */
    void setPlayRegion (int start, int end) noexcept;
    int getPlayStart() const noexcept;
    /** The sample's length when no end is set; 0 without a sample. */
    int getPlayEnd() const noexcept;
    /** Samples blended across the current sample's loop seam, at least 0; rebuilds the blend.
        Nothing without a sample. Message thread. */
    void setLoopCrossfadeLength (int samples);
    /** The current sample's zero crossing nearest to the position; the position without a sample. */
    int findZeroCrossing (int position) const noexcept;

    /** Replaced samples not yet freed (message thread). */
    int getRetiredSampleCount() const noexcept { return (int) retired.size(); }
    std::uint64_t getRenderCount() const noexcept { return renderCount.load(); }

    /** Voice 0..13, or kSpareVoice. Only for the thread that renders (and tests between renders). */
    const SamplerVoice& getVoice (int index) const noexcept;

private:
    struct StoredParameters
    {
        std::atomic<int> octave { 0 }, semitones { 0 }, interpolation { 1 };
        std::atomic<float> levelDb { 0.0f };
        std::atomic<double> attack { 0.005 }, hold { 0.0 }, decay { 0.1 }, sustain { 1.0 }, release { 0.05 };
        std::atomic<bool> filterOn { true };
        std::atomic<int> filterType { 1 };
        std::atomic<double> filterCutoff { 20000.0 }, filterResonance { 0.0 }, filterDrive { 0.0 }, filterMix { 1.0 };
    };

    struct RetiredSample
    {
        std::unique_ptr<SamplerSample> sample;
        std::uint64_t renderCountWhenRetired = 0;
    };

    static constexpr int kNumAllVoices = kNumVoices + 1;

    SamplerVoice& voiceAt (int index) noexcept { return index == kSpareVoice ? spareVoice : voices[(size_t) index]; }

    void storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept;
    void storeInt (std::atomic<int>& field, int value) noexcept;
    SamplerVoice::Settings readSettings() const noexcept;
    void applyPendingParameters() noexcept;
    void preparePlayback (const SamplerSample* sample) noexcept;
    void renderVoices (float* left, float* right, int numSamples) noexcept;
    void handleMidiEvent (const juce::uint8* data, int numBytes) noexcept;
    static void restExpression (SamplerVoice& voice) noexcept;
    /** Frees the retired samples that no render can still be reading. */
    void freeRetiredSamples();

    std::array<SamplerVoice, kNumVoices> voices;
    SamplerVoice spareVoice;

    StoredParameters stored;
    std::atomic<std::uint64_t> parameterGeneration { 1 };
    std::uint64_t appliedParameterGeneration = 0;
    std::atomic<float> targetGain { 1.0f };
    float currentGain = 1.0f;
    std::atomic<double> memberBendRange { kDefaultMemberBendRange };
    double sampleRate = 44100.0;

    /** The sample the audio thread reads; owned by currentOwner. */
    std::atomic<const SamplerSample*> current { nullptr };
    std::unique_ptr<SamplerSample> currentOwner;
    std::atomic<bool> loaded { false };
    std::vector<RetiredSample> retired;
    std::atomic<std::uint64_t> renderCount { 0 };

    /** The block's view of the current sample, which every voice reads. */
    SamplerVoice::Playback playback;
    std::array<const float*, kMaxSampleChannels> playbackChannels {};

    /** The path is read by the state writer, which a host may call on any thread. */
    mutable std::mutex pathMutex;
    juce::String samplePath;
    juce::String missingSamplePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSampler)
};
