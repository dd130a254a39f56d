#include "hosting/MidiGeneratorSlot.h"

MidiGeneratorSlot::MidiGeneratorSlot() : aliveToken (std::make_shared<bool> (true))
{
}

MidiGeneratorSlot::~MidiGeneratorSlot()
{
    // A load still on its way finds the slot gone and deletes what it made.
    *aliveToken = false;
    takePlugin().reset();
}

std::unique_ptr<juce::AudioPluginInstance> MidiGeneratorSlot::takePlugin()
{
    const SlotSpinLock::ScopedLock lock (slotLock);
    return std::move (plugin);
}

void MidiGeneratorSlot::prepareToPlay (double newSampleRate, int newBlockSize)
{
    // Under the state mutex, so a load completing now prepares its instance with these values;
    // the scratch and the plug-in change under the spin lock, which the audio thread only tries.
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    const SlotSpinLock::ScopedLock lock (slotLock);
    sampleRate = newSampleRate;
    blockSize = juce::jmax (kMinBlockSize, newBlockSize);

    if (scratchBuffer.getNumChannels() != kScratchChannels || scratchBuffer.getNumSamples() != blockSize)
        scratchBuffer.setSize (kScratchChannels, blockSize);

    scratchBuffer.clear();
    fold.prepare (blockSize);

    if (plugin != nullptr)
    {
        plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    prepared = true;
}

void MidiGeneratorSlot::releaseResources()
{
    const std::lock_guard<std::recursive_mutex> state (stateMutex);
    const SlotSpinLock::ScopedLock lock (slotLock);

    if (plugin != nullptr)
        plugin->releaseResources();

    prepared = false;
}

// audio thread: no allocation, no waiting
void MidiGeneratorSlot::processMidi (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (bypass.load (std::memory_order_relaxed) || ! slotLock.tryLock())
        return;

    if (plugin != nullptr && numSamples > 0 && numSamples <= blockSize && numSamples <= scratchBuffer.getNumSamples())
    {
        // The generator plays into silence that nobody hears: only its MIDI counts.
        juce::AudioBuffer<float> silence (scratchBuffer.getArrayOfWritePointers(), kScratchChannels, numSamples);
        silence.clear();
        plugin->setPlayHead (playHead);
        fold.process (*plugin, silence, midi);
        lastProcessMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    }

    slotLock.unlock();
}
