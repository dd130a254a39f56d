#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The built-in instrument that sounds the sketch when no plug-in is hosted. For now each note
    plays a plain sine through an ADSR, bent by its channel's pitch wheel (so MPE member channels
    bend their own notes). */
class BuiltInSynth
{
public:
    static constexpr int kNumVoices = 14;
    static constexpr int kNumMacros = 4;

    BuiltInSynth();

    void prepare (double sampleRate);

    // audio thread: no allocation, no waiting
    /** Clears the buffer, then renders the voices into channels 0 and 1, applying each MIDI event
        at its sample position. A buffer of fewer than two channels stays silent. */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;

    // The setters the host-parameter mapping drives.
    void setFilterCutoff (float hz) noexcept              { filterCutoffHz = hz; }
    void setFilterResonance (float amount) noexcept       { filterResonance = amount; }
    void setAttack (float seconds) noexcept               { envelope.attack = seconds; envelopeChanged = true; }
    void setDecay (float seconds) noexcept                { envelope.decay = seconds; envelopeChanged = true; }
    void setSustain (float level) noexcept                { envelope.sustain = level; envelopeChanged = true; }
    void setRelease (float seconds) noexcept              { envelope.release = seconds; envelopeChanged = true; }
    void setDetune (float amount) noexcept                { detune = amount; }
    void setLevel (float decibels) noexcept               { levelDb = decibels; }
    void setMacro (int index, float value) noexcept;
    void setGlide (float seconds) noexcept                { glideSeconds = seconds; }
    void setFilterEnvAmount (float amount) noexcept       { filterEnvAmount = amount; }
    void setFilterEnvAttack (float seconds) noexcept      { filterEnvelope.attack = seconds; }
    void setFilterEnvDecay (float seconds) noexcept       { filterEnvelope.decay = seconds; }
    void setFilterEnvSustain (float level) noexcept       { filterEnvelope.sustain = level; }
    void setFilterEnvRelease (float seconds) noexcept     { filterEnvelope.release = seconds; }
    void setVelocityAmount (float amount) noexcept        { velocityAmount = amount; }
    void setVelocityToCutoff (float amount) noexcept      { velocityToCutoff = amount; }

    float getLevelDb() const noexcept                     { return levelDb; }
    float getFilterCutoff() const noexcept                { return filterCutoffHz; }

    /** The keys the instrument sounds (release tails included) after the last rendered block: bit k
        of the low mask for key k below 64, bit k - 64 of the high mask for the others. The roll
        lights its keyboard from them. */
    std::uint64_t getSoundingKeysLow() const noexcept  { return soundingKeysLow.load (std::memory_order_relaxed); }
    std::uint64_t getSoundingKeysHigh() const noexcept { return soundingKeysHigh.load (std::memory_order_relaxed); }

    /** Bend range of every channel in semitones; the audio block writes it each block. */
    int pitchBendRange = 48;

private:
    struct Voice
    {
        bool active = false;
        int channel = 0;
        int note = 0;
        float velocity = 0.0f;
        double phase = 0.0;
        juce::uint32 age = 0;
        juce::ADSR adsr;
    };

    void handleMessage (const juce::MidiMessage& message) noexcept;
    void renderVoices (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    Voice* findVoiceToStart() noexcept;
    void publishSoundingKeys() noexcept;

    double sampleRate = 44100.0;
    std::array<Voice, kNumVoices> voices;
    std::array<float, 16> channelBend {}; // -1..1 per MIDI channel
    juce::uint32 voiceCounter = 0;
    std::atomic<std::uint64_t> soundingKeysLow { 0 }, soundingKeysHigh { 0 };

    juce::ADSR::Parameters envelope { 0.005f, 0.1f, 1.0f, 0.05f };
    bool envelopeChanged = true;
    juce::ADSR::Parameters filterEnvelope { 0.005f, 0.1f, 1.0f, 0.05f };
    float filterCutoffHz = 20000.0f;
    float filterResonance = 0.0f;
    float detune = 0.0f;
    float levelDb = -12.0f;
    std::array<float, kNumMacros> macros {};
    float glideSeconds = 0.0f;
    float filterEnvAmount = 0.0f;
    float velocityAmount = 1.0f;
    float velocityToCutoff = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynth)
};
