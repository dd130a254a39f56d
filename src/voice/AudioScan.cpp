#include "voice/AudioScan.h"

AudioScan::AudioScan() = default;

AudioScan::~AudioScan() = default;

bool AudioScan::isPlayable() const noexcept
{
    return playable.load (std::memory_order_acquire);
}

void AudioScan::setImportedAudio (juce::AudioBuffer<float> audio)
{
    playable.store (false, std::memory_order_release);
    importedAudio = std::move (audio);
    playable.store (importedAudio.getNumChannels() > 0 && importedAudio.getNumSamples() > 0, std::memory_order_release);
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>&, double, double) const noexcept
{
    if (! isPlayable())
        return;
}
