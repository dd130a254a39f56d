#include "voice/AudioScan.h"

AudioScan::AudioScan() = default;

AudioScan::~AudioScan() = default;

bool AudioScan::isPlayable() const noexcept
{
    return importedAudio.getNumChannels() > 0 && importedAudio.getNumSamples() > 0;
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>&, double, double) const noexcept
{
    if (! isPlayable())
        return;
}
