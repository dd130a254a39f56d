#include "hosting/FxChain.h"

FxChain::FxChain() = default;

FxChain::~FxChain()
{
    const SlotSpinLock::ScopedLock lock (slotLock);

    for (auto& slot : slots)
        slot.plugin = nullptr;
}

void FxChain::prepareToPlay (double sampleRate, int blockSize)
{
    const SlotSpinLock::ScopedLock lock (slotLock);

    for (auto& slot : slots)
        if (slot.plugin != nullptr)
            slot.plugin->prepareToPlay (sampleRate, blockSize);

    prepared = true;
}

void FxChain::releaseResources()
{
    const SlotSpinLock::ScopedLock lock (slotLock);

    for (auto& slot : slots)
        if (slot.plugin != nullptr)
            slot.plugin->releaseResources();

    prepared = false;
}

void FxChain::unloadSlot (int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= kNumSlots)
        return;

    std::unique_ptr<juce::AudioPluginInstance> removed;

    {
        const SlotSpinLock::ScopedLock lock (slotLock);
        auto& slot = slots[(size_t) slotIndex];
        removed = std::move (slot.plugin);
        slot.bypassed.store (false);
        slot.mixLevel.store (1.0f);
    }

    // A plug-in's destructor may take long; the audio thread must not wait for it.
    removed.reset();
}

bool FxChain::anySlotReceivesMidi() const
{
    for (const auto& slot : slots)
        if (slot.plugin != nullptr && ! slot.bypassed.load() && slot.plugin->acceptsMidi())
            return true;

    return false;
}

int FxChain::sumActiveLatencySamples() const
{
    int total = 0;

    for (const auto& slot : slots)
        if (slot.plugin != nullptr && ! slot.bypassed.load())
            total += slot.plugin->getLatencySamples();

    return total;
}

// audio thread: no allocation, no waiting
void FxChain::processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead, juce::MidiBuffer* midi) noexcept
{
    if (const auto g = gain.load (std::memory_order_relaxed); g != 1.0f)
        buffer.applyGain (g);

    if (! slotLock.tryLock())
        return;

    juce::MidiBuffer noMidi;

    for (auto& slot : slots)
    {
        if (slot.plugin == nullptr || slot.bypassed.load (std::memory_order_relaxed))
            continue;

        slot.plugin->setPlayHead (playHead);
        auto& slotMidi = (midi != nullptr && slot.plugin->acceptsMidi()) ? *midi : noMidi;
        slot.plugin->processBlock (buffer, slotMidi);
        noMidi.clear();
    }

    slotLock.unlock();
}
