#include "hosting/FxChain.h"
#include "hosting/MidiGeneratorSlot.h"

#include "support/AllocationCounter.h"
#include "support/EffectFixtures.h"
#include "support/EffectStubs.h"
#include "support/HostedInstances.h"
#include "support/LockWaitCounter.h"
#include "support/MessageQueue.h"
#include "support/ProcessorDriver.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;
constexpr float kInput = 0.25f;

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::AudioPluginFormatManager& formats, const juce::String& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, bundle);

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats.createPluginInstance (*found.getFirst(), kRate, kBlock, error);
}

/** Plays blocks through the generator and the chain on a thread of its own, as the processor
    does, and counts what the host's code allocates and waits for there. */
class AudioThread
{
public:
    AudioThread (FxChain& c, MidiGeneratorSlot& g) : chain (c), generator (g)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    /** Waits until the thread has played a few more blocks. */
    void waitForBlocks (int count)
    {
        const int target = blocks.load() + count;
        nvtest::settleUntil ([&] { return blocks.load() >= target; });
    }

    std::atomic<bool> checkProcessed { false };
    std::atomic<int> unprocessed { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<std::size_t> waits { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> audio (2, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        while (running)
        {
            audio.clear();

            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (audio.getWritePointer (ch), kInput, kBlock);

            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);

            {
                const nvtest::AllocationCounter counted;
                const nvtest::LockWaitCounter waited;
                generator.processMidi (midi, nullptr, kBlock);
                chain.processBlock (audio, nullptr, &midi);
                allocations += counted.count();
                waits += waited.count();
            }

            if (checkProcessed && audio.getSample (0, kBlock - 1) != kInput * 2.0f)
                ++unprocessed;

            ++blocks;
            std::this_thread::yield();
        }
    }

    FxChain& chain;
    MidiGeneratorSlot& generator;
    std::atomic<bool> running { true };
    std::thread thread;
};

TEST (FxChainRealTime, ChangesAndSavesWhileAudioRunsNeverStallOrAllocateOnTheAudioThread)
{
    nvtest::TempUserFolder user;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    FxChain chain;
    MidiGeneratorSlot generator;
    chain.prepareToPlay (kRate, kBlock);
    generator.prepareToPlay (kRate, kBlock);

    // The real fixtures play too, each inside a wrapper that counts its own share.
    nvtest::AllocationShareWrapper::Share pluginShare;

    if (auto fx = createInstance (formats, nvtest::fixFxBundle()))
        chain.installSlotInstance (3, std::make_unique<nvtest::AllocationShareWrapper> (std::move (fx), true, pluginShare), "/fx", {});

    if (auto gen = createInstance (formats, nvtest::fixMidiGenBundle()))
        generator.installInstance (std::make_unique<nvtest::AllocationShareWrapper> (std::move (gen), false, pluginShare), "/gen", {});

    AudioThread audio (chain, generator);
    audio.waitForBlocks (20); // the fixtures play for a while before anything changes

    for (int round = 0; round < 40; ++round)
    {
        // Slot 3 keeps the effect fixture throughout; the others are loaded, moved and emptied.
        // A load reaches the audio side only through this install step: describing the file and
        // making the instance happen on other threads before it.
        const int slot = round % 3;
        chain.installSlotInstance (slot, std::make_unique<nvtest::ScalingEffectStub> (1.0f), "/stub", {});
        chain.slots[(size_t) slot].recvMidi = true;
        chain.swapSlots (slot, (slot + 1) % 3);
        chain.getState();
        generator.getState();

        if (round % 5 == 4)
        {
            chain.unloadSlot (slot);
            generator.unloadPlugin();
            generator.installInstance (std::make_unique<nvtest::ScalingEffectStub> (1.0f), "/stub", {});
        }

        audio.waitForBlocks (1);
    }

    chain.restoreState (*juce::parseXML ("<FxChain><Slot index=\"1\" file=\"/nowhere/Gone.vst3\" name=\"Gone\"/></FxChain>"),
                        formats, {});
    generator.restoreState (*juce::parseXML ("<MidiGenerator bypass=\"0\" file=\"/nowhere/Arp.vst3\" name=\"Arp\"/>"),
                            formats, {});
    audio.waitForBlocks (2);

    // Saves alone: every block goes through the effect, none passes the chain unprocessed.
    chain.restoreState (juce::XmlElement ("FxChain"), formats, {});
    generator.unloadPlugin();
    auto doubling = std::make_unique<nvtest::ScalingEffectStub> (2.0f);
    doubling->state.setSize (1 << 20, true); // a large state takes a while to write
    chain.installSlotInstance (0, std::move (doubling), "/double", {});
    audio.waitForBlocks (2);
    audio.checkProcessed = true;
    const int before = audio.blocks.load();

    while (audio.blocks.load() < before + 50)
    {
        chain.getState();
        generator.getState();
    }

    audio.stop();
    EXPECT_EQ (audio.unprocessed.load(), 0);

    // The host's share: everything counted on the audio thread less what the hosted plug-ins'
    // own calls did inside themselves.
    EXPECT_EQ (audio.allocations.load() - pluginShare.allocations.load(), 0u);
    EXPECT_EQ (audio.waits.load() - pluginShare.waits.load(), 0u);
}
} // namespace
