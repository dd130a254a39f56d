#pragma once

#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/PluginInstanceStub.h"

#include <atomic>
#include <memory>

namespace nvtest
{
/** An in-process stereo effect that scales its block and counts the MIDI events it was given. */
class ScalingEffectStub : public PluginInstanceStub
{
public:
    explicit ScalingEffectStub (float factorToUse = 2.0f, const juce::String& nameToUse = "Scaler")
        : PluginInstanceStub (nameToUse, true,
                              BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                               .withOutput ("Out", juce::AudioChannelSet::stereo())),
          factor (factorToUse)
    {
        addHostedParameter (std::make_unique<Value> ("Amount", 0.5f));
    }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        audio.applyGain (factor);
        midiEventsSeen += midi.getNumEvents();
        ++blocks;
    }

    const float factor;
    std::atomic<int> midiEventsSeen { 0 };
    std::atomic<int> blocks { 0 };
};

/** Hosts a real plug-in instance inside a stub and counts what the real plug-in's block allocates
    and waits for on the audio thread, so that a test counts only the host's own share. The
    framework's VST3 adapter allocates inside the plug-in's call (its event lists and parameter
    changes); that is the plug-in's business, not the host's. */
class AllocationShareWrapper final : public PluginInstanceStub
{
public:
    struct Share
    {
        std::atomic<std::size_t> allocations { 0 };
        std::atomic<std::size_t> waits { 0 };
    };

    AllocationShareWrapper (std::unique_ptr<juce::AudioPluginInstance> inner, bool hasInput, Share& shareSink)
        : PluginInstanceStub (inner->getName(), true,
                              hasInput ? BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                          .withOutput ("Out", juce::AudioChannelSet::stereo())
                                       : BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())),
          wrapped (std::move (inner)), share (shareSink)
    {
    }

    bool producesMidi() const override { return wrapped->producesMidi(); }
    void prepareToPlay (double rate, int block) override
    {
        wrapped->setRateAndBufferSizeDetails (rate, block);
        wrapped->prepareToPlay (rate, block);
    }
    void releaseResources() override { wrapped->releaseResources(); }
    void getStateInformation (juce::MemoryBlock& dest) override { wrapped->getStateInformation (dest); }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        const AllocationCounter allocationsInside;
        const LockWaitCounter waitsInside;
        wrapped->processBlock (audio, midi);
        share.allocations += allocationsInside.count();
        share.waits += waitsInside.count();
    }

    std::unique_ptr<juce::AudioPluginInstance> wrapped;
    Share& share;
};
} // namespace nvtest
