#include "hosting/FxChain.h"
#include "hosting/SynthHost.h"
#include "support/AudioBlockBudget.h"
#include "support/MessageQueue.h"

#include <benchmark/benchmark.h>

// What the effect chain adds to its effects' own blocks: four FixFx at mix 0.5 through
// FxChain::processBlock against the same four called directly, 512 samples at 48 kHz (target:
// under 3 % more); and an empty chain at unity, which must cost next to nothing (under 0.2 µs).

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;

void fillBlock (juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.001f * (float) (i % 100));
}

#ifdef NV_FIX_SYNTH_BINARY
juce::String fixFxBundle()
{
    const auto binary = juce::File (juce::String (NV_FIX_SYNTH_BINARY).replace ("FixSynth", "FixFx"));
    return binary.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> createFixFx (juce::AudioPluginFormatManager& formats)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, fixFxBundle());

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = formats.createPluginInstance (*found.getFirst(), kSampleRate, kBlockSize, error);

    if (instance != nullptr)
        instance->prepareToPlay (kSampleRate, kBlockSize);

    return instance;
}

void BM_FourEffectsAlone (benchmark::State& state)
{
    // The effects come through the synth host's format manager, as the chain's loads do.
    SynthHost host;
    auto& formats = host.getFormatManager();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> effects;

    for (int i = 0; i < FxChain::kNumSlots; ++i)
        if (auto fx = createFixFx (formats))
            effects.push_back (std::move (fx));

    if (effects.size() != (size_t) FxChain::kNumSlots)
    {
        state.SkipWithError ("the effect fixture could not be loaded");
        return;
    }

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    fillBlock (audio);

    for (auto _ : state)
    {
        for (auto& fx : effects)
            fx->processBlock (audio, midi);

        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    // The effect's self-moving parameter posts its news to the message thread; it is delivered
    // while the effects still live.
    nvtest::dispatchPendingMessages();
}
BENCHMARK (BM_FourEffectsAlone);

void BM_FourEffectsInTheChainAtHalfMix (benchmark::State& state)
{
    // The effects come through the synth host's format manager, as the chain's loads do.
    SynthHost host;
    auto& formats = host.getFormatManager();
    FxChain chain;
    chain.prepareToPlay (kSampleRate, kBlockSize);

    for (int i = 0; i < FxChain::kNumSlots; ++i)
    {
        auto fx = createFixFx (formats);

        if (fx == nullptr)
        {
            state.SkipWithError ("the effect fixture could not be loaded");
            return;
        }

        chain.installSlotInstance (i, std::move (fx), fixFxBundle(), {});
        chain.slots[(size_t) i].mix = 0.5f;
    }

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    fillBlock (audio);

    for (auto _ : state)
    {
        chain.processBlock (audio, nullptr, &midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    nvtest::dispatchPendingMessages();
}
BENCHMARK (BM_FourEffectsInTheChainAtHalfMix);
#endif

void BM_EmptyChainAtUnity (benchmark::State& state)
{
    FxChain chain;
    chain.prepareToPlay (kSampleRate, kBlockSize);
    juce::AudioBuffer<float> audio (2, kBlockSize);
    fillBlock (audio);

    for (auto _ : state)
    {
        chain.processBlock (audio, nullptr, nullptr);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}
BENCHMARK (BM_EmptyChainAtUnity);
} // namespace
