#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

/** The built-in sampler: plays a loaded sample across the keyboard. Until a sample is loaded it
    is silent.

    Its parameters and its sample travel with the sketch (attributes beginning "bisSmp"). The
    setters keep each value in its range and may be called on any thread; loading a sample and
    changing its regions happen on the message thread. The render does not read the sample or
    the parameters yet: it leaves the block silent. */
class BuiltInSampler
{
public:
    static constexpr int kNumVoices = 14;
    /** 0 plays once ("1-Shot"), 1 loops forward ("Loop"), 2 back and forth ("Ping-Pong"). */
    static constexpr int kNumLoopModes = 3;
    /** 0 linear, 1 four-point Hermite. */
    static constexpr int kNumInterpolations = 2;
    /** No saved root note or panel edit leaves the MIDI range. */
    static constexpr int kLowestRootNote = 0;
    static constexpr int kHighestRootNote = 127;
    static constexpr int kDefaultRootNote = 60;
    /** Longer files are refused rather than decoded into memory that may not exist. */
    static constexpr juce::int64 kMaxSampleFrames = juce::int64 (1) << 27;
    /** Channels beyond the second are not kept: the sampler plays stereo. */
    static constexpr int kMaxSampleChannels = 2;

    struct Envelope
    {
        float attack = 0.005f;
        float hold = 0.0f;
        float decay = 0.1f;
        float sustain = 1.0f;
        float release = 0.05f;
        double sampleRate = 44100.0;
    };

    struct Voice
    {
        bool active = false;
        int channel = 0;
        int note = 0;
        Envelope envelope;
    };

    /** A loaded sample: the whole file, decoded, with its root note and regions (in samples). */
    struct SampleRecord
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 44100.0;
        int rootNote = kDefaultRootNote;
        int length = 0;
        /** The file name without its extension. */
        juce::String name;
        int loopMode = 0;
        int loopStart = 0;
        int loopEnd = 0;
        /** A play end below 1 means the end of the file. */
        int playStart = 0;
        int playEnd = 0;
    };

    BuiltInSampler();
    ~BuiltInSampler();

    void prepare (double sampleRate);

    // audio thread: no allocation, no waiting
    /** Clears the buffer, then renders the voices into channels 0 and 1, applying each MIDI event
        at its sample position. A buffer of fewer than two channels stays silent. */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    bool hasSample() const noexcept { return sample != nullptr; }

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

    //==============================================================================================
    // The sample: message thread.

    /** Decodes a regular audio file into a new sample (root 60, loop [0, length), whole file
        played) and makes it the current one. A missing file, a folder, anything that is not a
        regular file (a pipe or a device would block the reading thread), an unreadable or
        unsupported file leave the current sample and its path as they were; returns false then. */
    bool loadSampleFile (const juce::File& file);

    /** The path of the last successful load; empty when none. */
    juce::String getSampleFile() const;
    /** The current sample's name, "" without one. */
    juce::String getSampleName() const;

    /** 60 without a sample. */
    int getRootNote() const noexcept;
    /** Kept in 0..127; nothing without a sample. */
    void setRootNote (int note) noexcept;
    /** Stored as given; nothing without a sample. */
    void setLoopMode (int mode) noexcept;
    int getLoopMode() const noexcept;
    /** Start kept in 0..length - 1, end in start + 1..length; nothing without a sample. */
    void setLoopRegion (int start, int end) noexcept;
    int getLoopStart() const noexcept;
    int getLoopEnd() const noexcept;
    /** As the loop region. */
    void setPlayRegion (int start, int end) noexcept;
    int getPlayStart() const noexcept;
    /** The sample's length when no end is set; 0 without a sample. */
    int getPlayEnd() const noexcept;

    /** Bend range of every channel in semitones; the audio block writes it each block. */
    int pitchBendRange = 48;

    std::array<Voice, kNumVoices> voices;
    /** Stands in while all voices are busy. */
    Voice spareVoice;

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

    static void storeDouble (std::atomic<double>& field, double value, double low, double high) noexcept;

    double sampleRate = 44100.0;
    StoredParameters stored;
    std::atomic<float> targetGain { 1.0f };
    std::unique_ptr<SampleRecord> sample;
    juce::String samplePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSampler)
};
