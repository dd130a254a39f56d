// Opening a sketch of 262,144 notes (about 54 MB): the part that runs on the reading thread
// (parse, decode, the notes made ready) and the part left for the message thread (applying the
// prepared document: the notes put into the store, the settings read), each timed alone. The
// window spreads the second over its ticks a share at a time; here it is timed whole.

#include "io/PreparedState.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kLargeSketchNotes = 262144;

const juce::MemoryBlock& largeSketch()
{
    static const juce::MemoryBlock bytes = [] {
        NorvalentoAudioProcessor maker;
        auto& store = maker.noteStore;
        store.beginBatch();

        for (int i = 0; i < kLargeSketchNotes; ++i)
        {
            Note note;
            note.noteNumber = 36 + i % 48;
            note.startBeat = i * 0.25;
            store.addNoteWithData (std::move (note));
        }

        store.endBatch();
        juce::MemoryBlock block;
        maker.getStateInformation (block);
        return block;
    }();

    return bytes;
}

void BM_PrepareLargeSketchOnTheReadingThread (benchmark::State& state)
{
    const auto& bytes = largeSketch();

    for (auto _ : state)
    {
        auto prepared = prepareState (bytes.getData(), bytes.getSize());
        benchmark::DoNotOptimize (prepared.get());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.getSize());
}
BENCHMARK (BM_PrepareLargeSketchOnTheReadingThread)->Unit (benchmark::kMillisecond)->Iterations (3);

/** arg 0: into a sketch of one note; arg 1: over a sketch as large as the one opened. */
void BM_ApplyPreparedLargeSketchOnTheMessageThread (benchmark::State& state)
{
    const auto& bytes = largeSketch();
    NorvalentoAudioProcessor processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.noteStore.clearNotes();

        if (state.range (0) == 1)
            processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
        else
            processor.noteStore.createNote (40, 0.0, 1.0);

        // As the open dialog does before it loads: the sketch it replaces stays one undo away
        // until the load empties the history.
        processor.noteStore.pushUndo();
        auto prepared = prepareState (bytes.getData(), bytes.getSize());
        state.ResumeTiming();

        loadPreparedState (processor, *prepared);

        state.PauseTiming();
        prepared.reset();
        processor.noteStore.freeRetiredSnapshots();
        state.ResumeTiming();
    }

    state.counters["notes"] = (double) processor.noteStore.getNoteCount();
}
BENCHMARK (BM_ApplyPreparedLargeSketchOnTheMessageThread)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
