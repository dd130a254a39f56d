// Saving and loading the plug-in state of a large sketch: 2,000 notes with dense curves (a pitch
// curve of 64 points, expression curves of 32, an LFO of 128 generated points) and 16 CC lanes of
// 512 points, through getStateInformation and setStateInformation as a host calls them.

#include "io/PluginStateCodec.h"
#include "io/PluginStateNotes.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>


namespace
{
using namespace nvtest;

constexpr int kCcLanes = 16;
constexpr int kPointsPerLane = 512;

void fillLargeSketch (NorvalentoAudioProcessor& processor)
{
    fillDenseSketch (processor.noteStore);

    std::vector<CcLane> lanes;

    for (int i = 0; i < kCcLanes; ++i)
    {
        CcLane lane;
        lane.id = i + 1;
        lane.ccNumber = 20 + i;
        lane.points = denseCurve (kPointsPerLane, 1.0, kDenseNotes * 0.25);
        lanes.push_back (std::move (lane));
    }

    processor.noteStore.replaceCcLanes (std::move (lanes));
}

const juce::MemoryBlock& largeState()
{
    static const juce::MemoryBlock state = [] {
        NorvalentoAudioProcessor processor;
        fillLargeSketch (processor);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }();

    return state;
}

void BM_SaveLargeState (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;
    fillLargeSketch (processor);
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_SaveLargeState)->Unit (benchmark::kMillisecond);

void BM_LoadLargeState (benchmark::State& state)
{
    const auto& block = largeState();
    NorvalentoAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (processor.noteStore.getVersion());
    }

    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_LoadLargeState)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The part of a load that is the document's own: unwrapping, parsing and decoding the notes,
    without handing them to the store. */
void BM_DecodeLargeStateNotes (benchmark::State& state)
{
    const auto& block = largeState();

    for (auto _ : state)
    {
        const auto root = PluginStateCodec::readDocument (block.getData(), (int) block.getSize());
        std::vector<Note> notes;

        for (auto* child : PluginStateCodec::findChild (*root, PluginStateNotes::kElementTag)->getChildIterator())
            notes.push_back (PluginStateNotes::noteFromXml (*child));

        benchmark::DoNotOptimize (notes.data());
    }
}
BENCHMARK (BM_DecodeLargeStateNotes)->Unit (benchmark::kMillisecond);
} // namespace
