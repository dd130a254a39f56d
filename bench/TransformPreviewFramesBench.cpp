#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseRollView.h"
#include "support/FrameEnvironment.h"
#include "transforms/ArpDialog.h"
#include "transforms/ChopDialog.h"
#include "transforms/QuantizeDialog.h"

#include <benchmark/benchmark.h>

#include <chrono>

// One step of a transform dialog's live preview over 2,000 selected notes, all in view (the dense
// visible sketch at 1400 x 850), as the musician waits for it: the dialog's own work, the store's
// writes and publication, the roll's resync (step_ms, the model side: target under 5 ms), then
// the roll's frame after it, with the note layer brought up to date (frame_ms: target under
// 16.7 ms). The iteration time is the two together. publications counts the store's
// publications a step made (one is right: playback must hear the step whole).
namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** The dense sketch, all of it selected and on screen, the frame painted warm. */
struct SelectedDenseRoll
{
    SelectedDenseRoll() : renderer (false)
    {
        store.replaceAllNotes (nvtest::denseVisibleSketch());
        roll.setSize (1400, 850);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.sessions.openUnpaintedDialogs = true;
        nvtest::showWholeDenseVisibleSketch (roll);
        roll.syncNoteCache();

        for (const auto& note : roll.noteCache)
            roll.selection.selectedNoteIds.insert (note.id);

        paint();
        paint();
    }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    /** Times the step, then the frame after it. */
    template <typename Step>
    void run (benchmark::State& state, Step&& step)
    {
        double stepMs = 0.0, frameMs = 0.0;
        double publications = 0.0;

        for (auto _ : state)
        {
            const auto version = store.getVersion();
            const auto start = Clock::now();
            step();
            roll.syncNoteCache();
            const double stepped = msSince (start);
            publications += (double) (store.getVersion() - version);

            const auto frameStart = Clock::now();
            paint();
            const double framed = msSince (frameStart);

            stepMs += stepped;
            frameMs += framed;
            state.SetIterationTime ((stepped + framed) / 1000.0);
        }

        const auto n = (double) state.iterations();
        state.counters["step_ms"] = stepMs / n;
        state.counters["frame_ms"] = frameMs / n;
        state.counters["publications"] = publications / n;
        state.counters["notes"] = (double) store.getNoteCount();
    }

    nvbench::RendererChoice renderer;
    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
};

void BM_ChopGapStep2000SelectedNotes (benchmark::State& state)
{
    SelectedDenseRoll dense;
    dense.roll.openChopDialog (-1, -1);
    auto* dialog = dynamic_cast<ChopDialog*> (dense.roll.getDialogSlot (TransformDialogKind::chop).get());

    if (dialog == nullptr)
        return state.SkipWithError ("the Chop dialog did not open");

    dense.paint();
    bool wide = false;

    dense.run (state, [&]
    {
        wide = ! wide;
        dialog->gapSlider.setValue (wide ? 30.0 : 10.0, juce::sendNotificationSync);
    });

    dialog->onCancel();
}
BENCHMARK (BM_ChopGapStep2000SelectedNotes)->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_ArpRateStep2000SelectedNotes (benchmark::State& state)
{
    SelectedDenseRoll dense;
    dense.roll.openArpDialog();
    auto* dialog = dynamic_cast<ArpDialog*> (dense.roll.getDialogSlot (TransformDialogKind::arpeggiator).get());

    if (dialog == nullptr)
        return state.SkipWithError ("the Arpeggiator dialog did not open");

    dialog->rateKnob.setValue (3.0, juce::sendNotificationSync);
    dense.paint();
    bool faster = false;

    dense.run (state, [&]
    {
        faster = ! faster;
        dialog->rateKnob.setValue (faster ? 4.0 : 3.0, juce::sendNotificationSync);
    });

    dialog->onCancel();
}
BENCHMARK (BM_ArpRateStep2000SelectedNotes)->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_QuantizeStrengthStep2000SelectedNotes (benchmark::State& state)
{
    SelectedDenseRoll dense;
    dense.roll.openQuantizeDialog();
    auto* dialog = dynamic_cast<QuantizeDialog*> (dense.roll.getDialogSlot (TransformDialogKind::quantize).get());

    if (dialog == nullptr)
        return state.SkipWithError ("the Quantize dialog did not open");

    dense.paint();
    bool stronger = false;

    dense.run (state, [&]
    {
        stronger = ! stronger;
        dialog->settings.startStrength = stronger ? 0.9f : 0.4f;
        dialog->pushPreview();
    });

    dialog->onCancel();
}
BENCHMARK (BM_QuantizeStrengthStep2000SelectedNotes)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
