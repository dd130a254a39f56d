/*
 * Loads plug-in fixtures from disk into a SynthHost and an FxChain, starts learning on both, then
 * times one poll of each per iteration. Loading and the warm-up polls come before the timed loop,
 * so neither counts towards a tick. A fixture that cannot be loaded ends the run with an error
 * instead of a figure. Nothing here is compiled unless NV_FIX_SYNTH_BINARY is defined.
 */
#include "hosting/FxChainLearn.h"
#include "hosting/LearnWatch.h"
#include "hosting/SynthHost.h"

#include <benchmark/benchmark.h>

// One tick of Learn's value watch, past its warm-up and with nothing moved (the longest path: every
// parameter is read): FixMany (a thousand parameters, plus the framework's MIDI-controller ones) as
// the synth and FixFx in all four effect slots. Target: under 1 ms per tick, a tick being 33 ms.

#ifdef NV_FIX_SYNTH_BINARY

namespace
{
constexpr double kLearnRate = 48000.0;
constexpr int kLearnBlock = 512;

juce::String siblingOfFixSynth (const juce::String& name)
{
    // The name is replaced wherever it occurs in the path, then three levels are climbed:
    // /b/FixSynth.x/C/D/FixSynth.so with "FixMany" gives /b/FixMany.x.
    const auto binary = juce::File (juce::String (NV_FIX_SYNTH_BINARY).replace ("FixSynth", name));
    return binary.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> createFixture (SynthHost& host, const juce::String& name,
                                                          juce::PluginDescription& description)
{
    // Static, so the first call sets up JUCE and it stays up until the process exits, outliving
    // the instances made here.
    static juce::ScopedJuceInitialiser_GUI gui;
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, siblingOfFixSynth (name));

    // Null stands for both a file with no plug-in in it and a failed creation; the error text is
    // dropped, so callers test only the pointer.
    if (found.isEmpty())
        return nullptr;

    description = *found.getFirst();
    juce::String error;
    return host.getFormatManager().createPluginInstance (description, kLearnRate, kLearnBlock, error);
}

void learnTick (benchmark::State& state)
{
    SynthHost host;
    host.prepareToPlay (kLearnRate, kLearnBlock);
    FxChain chain;
    chain.prepareToPlay (kLearnRate, kLearnBlock);
    juce::PluginDescription description;
    auto synth = createFixture (host, "FixMany", description);

    if (synth == nullptr || ! host.insertCreatedInstance (description, std::move (synth)))
    {
        state.SkipWithError ("FixMany could not be loaded");
        return;
    }

    for (int slot = 0; slot < FxChain::kNumSlots; ++slot)
    {
        juce::PluginDescription fxDescription;
        auto effect = createFixture (host, "FixFx", fxDescription);

        if (effect == nullptr)
        {
            state.SkipWithError ("FixFx could not be loaded");
            return;
        }

        chain.installSlotInstance (slot, std::move (effect), siblingOfFixSynth ("FixFx"), {});
    }

    host.beginLearn();
    FxChainLearn::begin (chain);
    juce::String name;
    FxChainLearn::Caught caught;

    for (int poll = 0; poll < LearnWatch::kWarmUpPolls; ++poll)
    {
        host.pollLearn (name);
        FxChainLearn::poll (chain, caught);
    }

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (host.pollLearn (name));
        benchmark::DoNotOptimize (FxChainLearn::poll (chain, caught));
    }

    // Counted after the loop, so it adds nothing to the timed ticks.
    int parameters = host.getHostedInstance()->getParameters().size();

    for (const auto& slot : chain.slots)
        parameters += slot.plugin->getParameters().size();

    state.counters["parameters"] = parameters;
    // 1 only if both the host and the chain are still learning after the last poll.
    state.counters["stillLearning"] = host.learning && chain.learning ? 1 : 0;

    juce::String ignored;
    host.endLearn (ignored);
    chain.endLearn();
}
} // namespace

BENCHMARK (learnTick)->Unit (benchmark::kMicrosecond);

#endif
