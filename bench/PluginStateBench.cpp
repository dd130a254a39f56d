// Saving and loading the plug-in state of a large sketch: 2,000 notes with dense curves (a pitch
// curve of 64 points, expression curves of 32, an LFO of 128 generated points) and 16 CC lanes of
// 512 points, through getStateInformation and setStateInformation as a host calls them.

#include "io/PluginStateCodec.h"
#include "io/PluginStateNotes.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kDenseNotes = 2000;
constexpr int kPitchPointsPerNote = 64;
constexpr int kExpressionPointsPerCurve = 32;
constexpr int kLfoPointsPerNote = 128;
constexpr int kCcLanes = 16;
constexpr int kPointsPerLane = 512;

CurvePointList denseCurve (int count, double scale, double span = 1.0)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        const double t = span * i / (count - 1);
        CurvePoint p (t, scale * 0.5 * (1.0 + std::sin (t * 12.0)));
        p.handleInX = -0.2 / count;
        p.handleOutX = 0.2 / count;
        points.push_back (p);
    }

    return points;
}

void fillLargeSketch (NorvalentoAudioProcessor& processor)
{
    auto& store = processor.noteStore;
    store.beginBatch();

    for (int i = 0; i < kDenseNotes; ++i)
    {
        Note n;
        n.noteNumber = 36 + i % 60;
        n.startBeat = i * 0.25;
        n.pitchPoints = denseCurve (kPitchPointsPerNote, 2.0);
        n.pressurePoints = denseCurve (kExpressionPointsPerCurve, 1.0);
        n.slidePoints = denseCurve (kExpressionPointsPerCurve, 1.0);
        n.panPoints = denseCurve (kExpressionPointsPerCurve, 1.0);

        CurveLfo lfo;
        lfo.generatedPoints = denseCurve (kLfoPointsPerNote, 1.0);
        n.pitchLfos.push_back (lfo);

        store.addNoteWithData (std::move (n));
    }

    store.endBatch();

    std::vector<CcLane> lanes;

    for (int i = 0; i < kCcLanes; ++i)
    {
        CcLane lane;
        lane.id = i + 1;
        lane.ccNumber = 20 + i;
        lane.points = denseCurve (kPointsPerLane, 1.0, kDenseNotes * 0.25);
        lanes.push_back (std::move (lane));
    }

    store.replaceCcLanes (std::move (lanes));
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
