#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/GuiBenchEnvironment.h"
#include "transforms/RampDialog.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The Ramp dialog rewrites every selected note from its saved curve on each step of a drag on
// its controls: target under 10 ms for 200 selected notes with 32-point pitch curves and a
// 32-point ramp shape, Rand. Depth on.
namespace
{
constexpr int kNotes = 200;
constexpr int kPoints = 32;

void BM_RampPreview200Notes (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    NoteStore store;
    PianoRollEditor roll { store };
    roll.setSize (1000, 600);
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};

    std::set<int> ids;
    for (int i = 0; i < kNotes; ++i)
    {
        const int id = store.createNote (48 + i % 24, i * 0.5, 0.45);
        CurvePointList curve;
        for (int p = 0; p < kPoints; ++p)
            curve.emplace_back (p / (kPoints - 1.0), 0.3 * std::sin (p * 0.7));
        store.setPitchPoints (id, curve);
        ids.insert (id);
    }

    roll.syncNoteCache();
    roll.selection.selectedNoteIds = ids;
    roll.openRampDialog();
    auto* dialog = dynamic_cast<RampDialog*> (roll.getDialogSlot (TransformDialogKind::ramp).get());

    if (dialog == nullptr)
    {
        state.SkipWithError ("the Ramp dialog did not open");
        return;
    }

    CurvePointList shape;
    for (int p = 0; p < kPoints; ++p)
        shape.emplace_back (p / (kPoints - 1.0), -std::cos (p / (kPoints - 1.0) * 1.5707963));
    dialog->canvas.setPoints (shape);
    dialog->randomDepth = true;
    bool extend = false;

    for (auto _ : state)
    {
        extend = ! extend;
        dialog->extendMidi = extend;
        dialog->pushPreview();
    }

    dialog->onCancel();
}
BENCHMARK (BM_RampPreview200Notes)->Unit (benchmark::kMillisecond);
} // namespace
