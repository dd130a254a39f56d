#include "voice/AudioScan.h"

AudioScan::AudioScan() = default;

AudioScan::~AudioScan() = default;

bool AudioScan::isPlayable() const noexcept
{
    return audioPlayback.load() && hasAudio();
}

bool AudioScan::hasAudio() const noexcept
{
    return samplesLoaded.load (std::memory_order_acquire);
}

bool AudioScan::hasData() const
{
    return hasAudio() || getFrameCount() > 0;
}

void AudioScan::setImportedAudio (juce::AudioBuffer<float> audio)
{
    samplesLoaded.store (false, std::memory_order_release);
    importedAudio = std::move (audio);
    samplesLoaded.store (importedAudio.getNumChannels() > 0 && importedAudio.getNumSamples() > 0, std::memory_order_release);
}

int AudioScan::getFftSize (int code) noexcept
{
    switch (code)
    {
        case 0:  return 1024;
        case 1:  return 2048;
        case 2:  return 4096;
        case 3:  return 8192;
        case 4:  return 512;
        case 5:  return 4096;
        default: return 2048;
    }
}

bool AudioScan::cancelImport() noexcept
{
    // Only a running import has anything to stop; a stale request would stop the next one.
    if (! importRunning.load())
        return false;

    stopRequested.store (true);
    return true;
}

void AudioScan::clear()
{
    audioPlayback.store (false);
    setImportedAudio ({});
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        frames.clear();
        secondaryFrames.clear();
        frameCount = 0;
        startBeat = 0.0;
    }
    importRequest = {};
    endBeat.store (0.0);
    centrePitch.store (0.0);
    importProgress.store (0.0f);
    importFailed.store (false);
}

void AudioScan::startImport (const juce::String& path, double tempoBpm, double startOffsetBeats)
{
    importRequest = { path, tempoBpm, startOffsetBeats };
    stopRequested.store (false);
    importFailed.store (false);
    importProgress.store (kImportStartProgress);
}

// audio thread: no allocation, no waiting
void AudioScan::renderInto (juce::AudioBuffer<float>&, double, double) const noexcept
{
    if (! isPlayable())
        return;
}

void AudioScan::setFrames (std::vector<float> newFrames, std::vector<float> newSecondary, int newFrameCount,
                           double newStartBeat, double newEndBeat, double newStoredTime)
{
    {
        const std::lock_guard<std::mutex> lock (scanMutex);
        frames = std::move (newFrames);
        secondaryFrames = std::move (newSecondary);
        frameCount = std::max (0, newFrameCount);
        startBeat = newStartBeat;
        storedTime = newStoredTime;
    }
    endBeat.store (newEndBeat);
}

int AudioScan::getFrameCount() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return frameCount;
}

std::vector<float> AudioScan::copyFrames() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return frames;
}

std::vector<float> AudioScan::copySecondaryFrames() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return secondaryFrames;
}

double AudioScan::getStartBeat() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return startBeat;
}

double AudioScan::getStoredTime() const
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    return storedTime;
}

void AudioScan::rebuildImage()
{
    const std::lock_guard<std::mutex> lock (scanMutex);
    ++imageGeneration;
}

bool AudioScan::reimport()
{
    ++reimportRequests;
    const auto request = importRequest;

    if (request.path.isEmpty() || ! juce::File::isAbsolutePath (request.path)
        || ! juce::File (request.path).existsAsFile())
        return false;

    startImport (request.path, request.tempoBpm, offsetBeats);
    return true;
}
