#include "io/MpeMidiExport.h"
#include "io/OfflineAudioRender.h"
#include "io/StandardMidiExport.h"
#include "model/NoteTimeBounds.h"

#include <benchmark/benchmark.h>

// The longest note a loaded sketch can hold (a document that named a length of 1e12 or 1e7 beats
// loads as one spanning the whole bounded range), with a pitch curve, pressure and slide, so that
// every export samples it from end to end. Each export must finish well within a second.

namespace
{
MidiExportInputs longestNoteSketch (int outputMode)
{
    Note note;
    note.id = 1;
    note.noteNumber = 60;
    note.startBeat = 0.0;
    note.lengthBeats = NoteTimeBounds::kMaxBeat;
    note.pitchPoints = { { 0.0, 0.0 }, { 0.5, 7.0 }, { 1.0, -3.0 } };
    note.pressurePoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    note.slidePoints = { { 0.0, 1.0 }, { 1.0, 0.0 } };

    MidiExportInputs inputs;
    inputs.notes = { note };
    inputs.midiOutputMode = outputMode;
    return inputs;
}
} // namespace

static void BM_StandardExportOfTheLongestNotePitchWheel (benchmark::State& state)
{
    const auto inputs = longestNoteSketch (1);

    for (auto _ : state)
    {
        auto seq = StandardMidiExport::buildSequence (inputs);
        benchmark::DoNotOptimize (seq.getNumEvents());
    }
}
BENCHMARK (BM_StandardExportOfTheLongestNotePitchWheel)->Unit (benchmark::kMillisecond);

static void BM_StandardExportOfTheLongestNoteMpeMode (benchmark::State& state)
{
    const auto inputs = longestNoteSketch (0);

    for (auto _ : state)
    {
        auto seq = StandardMidiExport::buildSequence (inputs);
        benchmark::DoNotOptimize (seq.getNumEvents());
    }
}
BENCHMARK (BM_StandardExportOfTheLongestNoteMpeMode)->Unit (benchmark::kMillisecond);

static void BM_MpeExportOfTheLongestNote (benchmark::State& state)
{
    const auto inputs = longestNoteSketch (0);

    for (auto _ : state)
    {
        auto seq = MpeMidiExport::buildSequence (inputs);
        benchmark::DoNotOptimize (seq.getNumEvents());
    }

    state.counters["events"] = (double) MpeMidiExport::buildSequence (inputs).getNumEvents();
}
BENCHMARK (BM_MpeExportOfTheLongestNote)->Unit (benchmark::kMillisecond);

/** A render of a range no sketch can reach (a start of 1e300 beats): its length is bounded and
    worked out at once, never a negative or endless count. */
static void BM_RenderLengthOfAnUnreachableRange (benchmark::State& state)
{
    RenderOptions options;
    options.startBeat = 0.0;
    options.endBeat = 1.0e300;

    for (auto _ : state)
        benchmark::DoNotOptimize (options.getTotalSamples());

    state.counters["samples"] = (double) options.getTotalSamples();
}
BENCHMARK (BM_RenderLengthOfAnUnreachableRange);
