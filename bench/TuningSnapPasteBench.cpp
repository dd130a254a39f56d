// Cost of a paste with Tuning Snap on: 500 notes of the dense sketch copied and pasted into the
// 2,000-note sketch with Ctrl+V, every pasted note retuned to a root-dependent tuning whose root
// is found under it, in one store batch. Target: under 30 ms.

#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kPastedNotes = 500;

void BM_PasteWithTuningSnap (benchmark::State& state)
{
    NoteStore store;
    nvtest::fillDenseSketch (store);
    PianoRollEditor roll (store);
    roll.setSize (1000, 600);
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
    roll.syncNoteCache();

    // The first built-in tuning is root-dependent: every point's root comes from the notes under it.
    roll.scale.tuningSnapEnabled = state.range (0) != 0;
    roll.scale.activeTuningIndex = 0;
    roll.loadActiveTuning();

    const auto notes = store.copyNotes();

    for (int i = 0; i < kPastedNotes; ++i)
        roll.selection.selectedNoteIds.insert (notes[(size_t) i].id);

    const juce::KeyPress copy ('c', juce::ModifierKeys::ctrlModifier, 0), paste ('v', juce::ModifierKeys::ctrlModifier, 0);
    roll.keyPressed (copy);

    for (auto _ : state)
    {
        roll.keyPressed (paste);
        benchmark::DoNotOptimize (store.getVersion());

        state.PauseTiming();
        store.undo();
        roll.syncNoteCache();
        state.ResumeTiming();
    }

    state.counters["notes"] = (double) store.getNoteCount();
}
// 1: with Tuning Snap; 0: the same paste without it, for comparison.
BENCHMARK (BM_PasteWithTuningSnap)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
} // namespace
