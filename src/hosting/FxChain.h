#pragma once

#include "hosting/SlotSpinLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The four hosted effect slots after the instrument. The slots change on the message thread
    under slotLock; the audio thread tries the lock once per block and lets the audio through
    with only the chain's gain when the slots are busy. */
class FxChain
{
public:
    static constexpr int kNumSlots = 4;

    struct Slot
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::atomic<bool> bypassed { false };
        std::atomic<float> mixLevel { 1.0f };
    };

    FxChain();
    ~FxChain();

    void prepareToPlay (double sampleRate, int blockSize);

    /** Every slot that holds a plug-in releases it; the chain is no longer prepared. Takes the
        slot lock. */
    void releaseResources();

    /** Takes slot 0..3's plug-in out under the slot lock and deletes it after the lock is given
        back; the slot's bypass and mix return to their defaults. Other indices do nothing. */
    void unloadSlot (int slotIndex);

    /** True when a slot that is not bypassed holds a plug-in that takes MIDI. */
    bool anySlotReceivesMidi() const;

    /** Sum of the reported latencies of the loaded, active slots. Caller holds slotLock. */
    int sumActiveLatencySamples() const;

    // audio thread: no allocation, no waiting
    void processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead, juce::MidiBuffer* midi) noexcept;

    std::array<Slot, kNumSlots> slots;
    SlotSpinLock slotLock;
    std::atomic<float> gain { 1.0f };
    bool prepared = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxChain)
};
