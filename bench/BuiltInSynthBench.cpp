#include "instruments/BuiltInSynth.h"
#include "support/AudioBlockBudget.h"

#include <benchmark/benchmark.h>

#include <memory>

// BuiltInSynth::render of 512-sample blocks at 48 kHz with 14 voices sounding on the member
// channels 2..15 (saw, LP 24 filter, pressure changing on every channel every block), against a
// block's real-time budget (10.67 ms). Arguments: unison oscillators, filter drive in percent.

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;
constexpr double kBudgetSeconds = kBlockSize / kSampleRate;

void BM_BuiltInSynthRender14Voices (benchmark::State& state)
{
    auto synth = std::make_unique<BuiltInSynth>();
    synth->setWave (BuiltInSynth::sawWave);
    synth->setUnison ((int) state.range (0));
    synth->setFilterOn (true);
    synth->setFilterType (SynthFilter::lowPass24);
    synth->setFilterCutoff (1200.0);
    synth->setFilterResonance (0.3);
    synth->setFilterDrive ((double) state.range (1) / 100.0);
    synth->prepare (kSampleRate);

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int channel = 2; channel <= 15; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 36 + channel * 2, (juce::uint8) 100), 0);

    synth->render (audio, midi);
    int block = 0;

    for (auto _ : state)
    {
        midi.clear();

        for (int channel = 2; channel <= 15; ++channel)
            midi.addEvent (juce::MidiMessage::channelPressureChange (channel, (block * 5 + channel * 9) % 128), 0);

        synth->render (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0)[kBlockSize - 1]);
        ++block;
    }

    state.counters["budget_pct"] = benchmark::Counter ((double) state.iterations() * kBudgetSeconds / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (BM_BuiltInSynthRender14Voices)->ArgNames ({ "unison", "drive_pct" })->Args ({ 3, 0 })->Args ({ 7, 50 })->Unit (benchmark::kMicrosecond);
