#include "hosting/SynthHost.h"
#include "support/AudioBlockBudget.h"
#include "support/MpeNotes.h"

#include <benchmark/benchmark.h>

// What the synth host adds to a hosted instrument's own block: FixSynth rendered through
// SynthHost::processBlock (hazard slot, mute check, MIDI hand-over) against FixSynth called
// directly with the same MIDI, 8 MPE notes, 512 samples at 48 kHz. FixSynth6 shows the cost of
// folding three stereo pairs onto the output.

#ifdef NV_FIX_SYNTH_BINARY

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;

juce::String bundleOf (const char* binary)
{
    return juce::File (binary).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (SynthHost& host, const juce::String& bundle, juce::PluginDescription& description)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, bundle);

    if (found.isEmpty())
        return nullptr;

    description = *found.getFirst();
    juce::String error;
    return host.getFormatManager().createPluginInstance (description, kSampleRate, kBlockSize, error);
}

void runThroughHost (benchmark::State& state, const juce::String& bundle)
{
    SynthHost host;
    host.prepareToPlay (kSampleRate, kBlockSize);
    juce::PluginDescription description;
    auto instance = createInstance (host, bundle, description);

    if (instance == nullptr || ! host.insertCreatedInstance (description, std::move (instance)))
    {
        state.SkipWithError ("the fixture could not be loaded");
        return;
    }

    host.muteSamplesRemaining = 0;
    host.pendingMpeMemberChannels = -1;
    juce::AudioBuffer<float> audio (2, kBlockSize);
    auto midi = nvtest::eightMpeNotes();

    for (auto _ : state)
    {
        host.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    state.counters["pluginOutputs"] = host.pluginOutputChannels;
}

void runAlone (benchmark::State& state, const juce::String& bundle, bool allBuses)
{
    SynthHost host;
    juce::PluginDescription description;
    auto instance = createInstance (host, bundle, description);

    if (instance == nullptr)
    {
        state.SkipWithError ("the fixture could not be loaded");
        return;
    }

    if (allBuses)
        instance->enableAllBuses();

    // Prepared as the host's graph prepares it.
    instance->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    instance->prepareToPlay (kSampleRate, kBlockSize);
    juce::AudioBuffer<float> audio (juce::jmax (2, instance->getTotalNumOutputChannels()), kBlockSize);
    const auto notes = nvtest::eightMpeNotes();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // The instance empties the buffer it is given, so each block gets a fresh copy, as the host
    // builds one each block.
    for (auto _ : state)
    {
        midi.clear();
        midi.addEvents (notes, 0, kBlockSize, 0);
        instance->processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    instance->releaseResources();
}

void BM_HostedFixSynthThroughSynthHost (benchmark::State& state) { runThroughHost (state, bundleOf (NV_FIX_SYNTH_BINARY)); }
void BM_HostedFixSynthAlone (benchmark::State& state) { runAlone (state, bundleOf (NV_FIX_SYNTH_BINARY), false); }
void BM_HostedFixSynth6FoldedThroughSynthHost (benchmark::State& state) { runThroughHost (state, bundleOf (NV_FIX_SYNTH6_BINARY)); }
void BM_HostedFixSynth6AloneSixChannels (benchmark::State& state) { runAlone (state, bundleOf (NV_FIX_SYNTH6_BINARY), true); }
} // namespace

BENCHMARK (BM_HostedFixSynthThroughSynthHost)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostedFixSynthAlone)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostedFixSynth6FoldedThroughSynthHost)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostedFixSynth6AloneSixChannels)->Unit (benchmark::kMicrosecond);

#endif
