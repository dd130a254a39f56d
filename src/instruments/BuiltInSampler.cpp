#include "instruments/BuiltInSampler.h"

BuiltInSampler::BuiltInSampler() = default;

BuiltInSampler::~BuiltInSampler() = default;

void BuiltInSampler::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (auto& voice : voices)
        voice.envelope.sampleRate = sampleRate;

    spareVoice.envelope.sampleRate = sampleRate;
}

// audio thread: no allocation, no waiting
void BuiltInSampler::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer&) noexcept
{
    buffer.clear();
}
