#include "hosting/MidiGeneratorSlot.h"

MidiGeneratorSlot::MidiGeneratorSlot() = default;

MidiGeneratorSlot::~MidiGeneratorSlot()
{
    const SlotSpinLock::ScopedLock lock (slotLock);
    plugin = nullptr;
}

// audio thread: no allocation, no waiting
void MidiGeneratorSlot::processMidi (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (! slotLock.tryLock())
        return;

    if (plugin != nullptr && numSamples > 0 && numSamples <= blockSize
        && scratch.getNumSamples() >= numSamples && scratch.getNumChannels() >= kScratchChannels)
    {
        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), kScratchChannels, numSamples);
        block.clear();
        plugin->setPlayHead (playHead);
        plugin->processBlock (block, midi);
    }

    slotLock.unlock();
}
