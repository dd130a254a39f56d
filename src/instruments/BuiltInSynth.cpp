#include "instruments/BuiltInSynth.h"

#include <cmath>

BuiltInSynth::BuiltInSynth() = default;

void BuiltInSynth::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (auto& voice : voices)
    {
        voice = Voice {};
        voice.adsr.setSampleRate (sampleRate);
        voice.adsr.setParameters (envelope);
    }

    channelBend.fill (0.0f);
    envelopeChanged = false;
}

void BuiltInSynth::setMacro (int index, float value) noexcept
{
    if (index >= 0 && index < kNumMacros)
        macros[(size_t) index] = value;
}

BuiltInSynth::Voice* BuiltInSynth::findVoiceToStart() noexcept
{
    Voice* oldest = &voices[0];

    for (auto& voice : voices)
    {
        if (! voice.active)
            return &voice;

        if (voice.age < oldest->age)
            oldest = &voice;
    }

    return oldest;
}

void BuiltInSynth::handleMessage (const juce::MidiMessage& message) noexcept
{
    const int channel = message.getChannel() - 1;

    if (channel < 0 || channel >= 16)
        return;

    if (message.isNoteOn())
    {
        auto* voice = findVoiceToStart();
        voice->active = true;
        voice->channel = channel;
        voice->note = message.getNoteNumber();
        voice->velocity = message.getFloatVelocity();
        voice->phase = 0.0;
        voice->age = ++voiceCounter;
        voice->adsr.setSampleRate (sampleRate);
        voice->adsr.setParameters (envelope);
        voice->adsr.noteOn();
    }
    else if (message.isNoteOff())
    {
        for (auto& voice : voices)
            if (voice.active && voice.channel == channel && voice.note == message.getNoteNumber() && voice.adsr.isActive())
                voice.adsr.noteOff();
    }
    else if (message.isPitchWheel())
    {
        channelBend[(size_t) channel] = (float) (message.getPitchWheelValue() - 8192) / 8192.0f;
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        for (auto& voice : voices)
            if (voice.active)
                voice.adsr.noteOff();
    }
}

void BuiltInSynth::renderVoices (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const float level = juce::Decibels::decibelsToGain (levelDb);
    auto* left = buffer.getWritePointer (0, start);
    auto* right = buffer.getWritePointer (1, start);

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        const double semitones = voice.note - 69 + channelBend[(size_t) voice.channel] * pitchBendRange;
        const double frequency = 440.0 * std::pow (2.0, semitones / 12.0);
        const double increment = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const float velocityGain = 1.0f - velocityAmount + velocityAmount * voice.velocity;

        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = (float) std::sin (voice.phase) * level * velocityGain * voice.adsr.getNextSample();
            left[i] += sample;
            right[i] += sample;
            voice.phase += increment;

            if (voice.phase >= juce::MathConstants<double>::twoPi)
                voice.phase -= juce::MathConstants<double>::twoPi;
        }

        if (! voice.adsr.isActive())
            voice.active = false;
    }
}

// audio thread: no allocation, no waiting
void BuiltInSynth::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    buffer.clear();

    if (buffer.getNumChannels() < 2)
        return;

    if (envelopeChanged)
    {
        for (auto& voice : voices)
            if (! voice.active)
                voice.adsr.setParameters (envelope);

        envelopeChanged = false;
    }

    const int numSamples = buffer.getNumSamples();
    int position = 0;

    for (const auto metadata : midi)
    {
        const int eventPosition = juce::jlimit (0, numSamples, metadata.samplePosition);
        renderVoices (buffer, position, eventPosition - position);
        position = eventPosition;
        handleMessage (metadata.getMessage());
    }

    renderVoices (buffer, position, numSamples - position);
    publishSoundingKeys();
}

void BuiltInSynth::publishSoundingKeys() noexcept
{
    std::uint64_t low = 0, high = 0;

    for (const auto& voice : voices)
    {
        if (! voice.active || ! juce::isPositiveAndBelow (voice.note, 128))
            continue;

        if (voice.note < 64)
            low |= std::uint64_t { 1 } << voice.note;
        else
            high |= std::uint64_t { 1 } << (voice.note - 64);
    }

    soundingKeysLow.store (low, std::memory_order_relaxed);
    soundingKeysHigh.store (high, std::memory_order_relaxed);
}
