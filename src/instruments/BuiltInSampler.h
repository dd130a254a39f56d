#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

/** The built-in sampler: plays a loaded sample across the keyboard. Until a sample is loaded it
    is silent. */
class BuiltInSampler
{
public:
    static constexpr int kNumVoices = 14;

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

    /** A loaded sample. */
    struct SampleRecord
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 44100.0;
        int rootNote = 60;
    };

    BuiltInSampler();
    ~BuiltInSampler();

    void prepare (double sampleRate);

    // audio thread: no allocation, no waiting
    /** Clears the buffer, then renders the voices into channels 0 and 1, applying each MIDI event
        at its sample position. A buffer of fewer than two channels stays silent. */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    bool hasSample() const noexcept { return sample != nullptr; }

    /** Bend range of every channel in semitones; the audio block writes it each block. */
    int pitchBendRange = 48;

    std::array<Voice, kNumVoices> voices;
    /** Stands in while all voices are busy. */
    Voice spareVoice;

private:
    double sampleRate = 44100.0;
    std::unique_ptr<SampleRecord> sample;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSampler)
};
