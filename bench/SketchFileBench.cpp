// Sketch files of the large sketch (2,000 dense notes and 16 lanes of 512 points, a document of
// about 60 MB): saving one through the safe writer, and opening one while keeping the current
// synth ("MIDI only") or the current notes ("Synth only"), next to the plain load of
// PluginStateBench.

#include "io/SafeFileWrite.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace nvtest;

const juce::MemoryBlock& denseSketchFile()
{
    static const juce::MemoryBlock bytes = [] {
        NorvalentoAudioProcessor processor;
        fillDenseSketchWithLanes (processor.noteStore);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }();

    return bytes;
}

void BM_SaveDenseSketchFile (benchmark::State& state)
{
    const auto& bytes = denseSketchFile();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-" + juce::Uuid().toString());
    const auto target = folder.getChildFile ("dense.nv");

    for (auto _ : state)
        benchmark::DoNotOptimize (saveFileSafely (target, bytes.getData(), bytes.getSize()));

    folder.deleteRecursively();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.getSize());
}
BENCHMARK (BM_SaveDenseSketchFile)->Unit (benchmark::kMillisecond);

/** arg 0: "MIDI only" (the file's notes into a processor with a small sketch); arg 1: "Synth
    only" (the current dense notes kept while the file's set-up loads). */
void BM_OpenDenseSketchPartly (benchmark::State& state)
{
    const auto& bytes = denseSketchFile();
    const bool midiOnly = state.range (0) == 0;
    NorvalentoAudioProcessor processor;

    if (! midiOnly)
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

    for (auto _ : state)
    {
        processor.makeGlobalsOnlyState (bytes.getData(), (int) bytes.getSize(), midiOnly, ! midiOnly);
        benchmark::DoNotOptimize (processor.noteStore.getVersion());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.getSize());
}
BENCHMARK (BM_OpenDenseSketchPartly)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
