#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/GuiBenchEnvironment.h"
#include "transforms/ChopDialog.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One change of a Chop dialog control, from the dialog's slicing to the roll writing the chop
// block into the note and its copy: target under 1 ms with 256 slices, and with a rhythm laid
// 500 times.
namespace
{
ChopDialog* openChop (PianoRollEditor& roll, NoteStore& store)
{
    roll.setSize (1000, 600);
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
    const int id = store.createNote (60, 0.0, 16.0);
    CurvePointList pitch;
    for (int p = 0; p < 32; ++p)
        pitch.emplace_back (p / 31.0, 0.5 * std::sin (p * 0.4));
    store.setPitchPoints (id, pitch);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { id };
    roll.openChopDialog (-1, -1);
    return dynamic_cast<ChopDialog*> (roll.getDialogSlot (TransformDialogKind::chop).get());
}

/** A speed curve that is not flat, so every boundary is looked up in earnest. */
CurvePointList risingSpeed()
{
    return { CurvePoint (0.0, 0.5), CurvePoint (0.5, 2.0), CurvePoint (1.0, 1.0) };
}

void BM_ChopChange256Slices (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    NoteStore store;
    PianoRollEditor roll { store };
    auto* dialog = openChop (roll, store);

    if (dialog == nullptr)
        return state.SkipWithError ("the Chop dialog did not open");

    dialog->speedCanvas.setPoints (risingSpeed());
    dialog->slicesSlider.setValue (256, juce::sendNotificationSync);
    bool wide = false;

    for (auto _ : state)
    {
        wide = ! wide;
        dialog->gapSlider.setValue (wide ? 30.0 : 10.0, juce::sendNotificationSync);
    }

    benchmark::DoNotOptimize (dialog->boundaries.size());
    dialog->onCancel();
}
BENCHMARK (BM_ChopChange256Slices)->Unit (benchmark::kMillisecond);

void BM_ChopChange500Hits (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    NoteStore store;
    PianoRollEditor roll { store };
    auto* dialog = openChop (roll, store);

    if (dialog == nullptr)
        return state.SkipWithError ("the Chop dialog did not open");

    // 100 hits a repetition at Rate 5: five repetitions, 500 hits.
    RhythmPattern dense;
    for (int i = 0; i < 100; ++i)
        dense.hits.emplace_back (i * 0.04, i * 0.04 + 0.03);
    dialog->addRhythm ("Dense", dense);
    dialog->speedCanvas.setPoints (risingSpeed());
    dialog->chooseRhythm ((int) dialog->rhythms.size() - 1);
    dialog->setRate (5.0);
    bool wide = false;

    for (auto _ : state)
    {
        wide = ! wide;
        dialog->gapSlider.setValue (wide ? 30.0 : 10.0, juce::sendNotificationSync);
    }

    if (dialog->computeSliceRanges().empty())
        state.SkipWithError ("the rhythm laid no hits");

    dialog->onCancel();
}
BENCHMARK (BM_ChopChange500Hits)->Unit (benchmark::kMillisecond);
} // namespace
