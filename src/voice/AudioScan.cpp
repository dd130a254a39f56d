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

void AudioScan::clear()
{
    setImportedAudio ({});
    endBeat.store (0.0);
    centrePitch.store (0.0);
    importProgress.store (0.0f);
    importFailed.store (false);
}

void AudioScan::startImport (const juce::String& path, double tempoBpm, double startOffsetBeats)
{
    importRequest = { path, tempoBpm, startOffsetBeats };
    importFailed.store (false);
    importProgress.store (kImportStartProgress);
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>&, double, double) const noexcept
{
    if (! isPlayable())
        return;
}
