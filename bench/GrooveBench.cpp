#include "support/DenseSketch.h"
#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include <benchmark/benchmark.h>

// The groove map runs for every grid line and every snap while dragging, its inverse for every
// snap; a whole-track preview regrooves every note and writes it back on each turn of a knob:
// target under 10 ms for the dense sketch, grooving and store writes in one batch.

namespace
{
GrooveSettings swungSixteenths()
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.stepsPerBeat = 4;
    groove.swing = 0.8f;
    groove.tighten = 0.6f;
    groove.accent = 0.3f;
    groove.tail = 0.0f;
    return groove;
}
} // namespace

static void BM_GrooveMapBeat (benchmark::State& state)
{
    const auto groove = swungSixteenths();
    double beat = 0.0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (groove.mapBeat (beat));
        beat += 0.0137;
    }
}
BENCHMARK (BM_GrooveMapBeat);

static void BM_GrooveUnmapBeat (benchmark::State& state)
{
    const auto groove = swungSixteenths();
    double beat = 0.0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (groove.unmapBeat (beat));
        beat += 0.0137;
    }
}
BENCHMARK (BM_GrooveUnmapBeat);

/** One knob step of the Groove dialog over the whole dense sketch: the straight notes grooved by
    the new settings and written back by id inside one store batch, as the dialog's preview does. */
static void BM_GrooveWholeTrackPreview (benchmark::State& state)
{
    NoteStore store;
    nvtest::fillDenseSketch (store);
    store.freeRetiredSnapshots();
    const auto straight = store.copyNotes();
    auto groove = swungSixteenths();

    for (auto _ : state)
    {
        groove.swing = groove.swing > 1.0f ? 0.2f : groove.swing + 0.05f;
        writeGroovedNotes (store, straight, groove, nullptr);
        benchmark::DoNotOptimize (store.getVersion());
    }

    state.counters["notes"] = (double) straight.size();
}
BENCHMARK (BM_GrooveWholeTrackPreview)->Unit (benchmark::kMillisecond);

