#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseRollView.h"
#include "support/FrameEnvironment.h"
#include "transforms/ArpDialog.h"
#include "transforms/ChopDialog.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/StrumDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// One step of a transform dialog's live preview over 2,000 selected notes, all in view (the dense
// visible sketch at 1400 x 850), as the musician waits for it: the dialog's own work, the store's
// writes and publication, the roll's resync (step_ms, the model side: target under 5 ms), then
// the roll's frame after it, with the note layer brought up to date (frame_ms: target under
// 16.7 ms). The iteration time is the two together. publications counts the store's
// publications a step made (one is right: playback must hear the step whole). The LFO step
// changes one note of the 2,000, with that note alone selected. The layer counters tell how
// much of the note layer the frame drew again: its items drawn and changed, the pixels redrawn,
// and the share of frames that drew all of it.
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
    explicit SelectedDenseRoll (bool selectAll = true) : renderer (false)
    {
        store.replaceAllNotes (nvtest::denseVisibleSketch());
        roll.setSize (1400, 850);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.sessions.openUnpaintedDialogs = true;
        nvtest::showWholeDenseVisibleSketch (roll);
        roll.syncNoteCache();

        if (selectAll)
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
        double publications = 0.0, itemsDrawn = 0.0, redrewAll = 0.0, itemsChanged = 0.0, pixels = 0.0;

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

            const auto& layer = roll.notePaint.layerCache.lastUpdate();
            itemsDrawn += layer.itemsDrawn;
            itemsChanged += layer.itemsMeasured;
            pixels += (double) layer.pixelsRedrawn;
            redrewAll += layer.redrewAll || layer.drewDirectly ? 1.0 : 0.0;
            stepMs += stepped;
            frameMs += framed;
            state.SetIterationTime ((stepped + framed) / 1000.0);
        }

        const auto n = (double) state.iterations();
        state.counters["step_ms"] = stepMs / n;
        state.counters["frame_ms"] = frameMs / n;
        state.counters["publications"] = publications / n;
        state.counters["notes"] = (double) store.getNoteCount();
        state.counters["layer_items"] = itemsDrawn / n;
        state.counters["layer_all"] = redrewAll / n;
        state.counters["layer_changed"] = itemsChanged / n;
        state.counters["layer_pixels"] = pixels / n;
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

void BM_StrumAmountStep2000SelectedNotes (benchmark::State& state)
{
    SelectedDenseRoll dense;
    dense.roll.openStrumDialog();
    auto* dialog = dynamic_cast<StrumDialog*> (dense.roll.getDialogSlot (TransformDialogKind::strum).get());

    if (dialog == nullptr)
        return state.SkipWithError ("the Strum dialog did not open");

    dialog->amountSlider.setValue (0.25, juce::sendNotificationSync);
    dense.paint();
    bool wider = false;

    dense.run (state, [&]
    {
        wider = ! wider;
        dialog->amountSlider.setValue (wider ? 0.5 : 0.25, juce::sendNotificationSync);
    });

    dialog->onCancel();
}
BENCHMARK (BM_StrumAmountStep2000SelectedNotes)->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_LfoDepthStepOneNoteOf2000 (benchmark::State& state)
{
    SelectedDenseRoll dense (false);
    const auto grid = dense.roll.getGridArea();
    int noteId = -1;

    // A four-point curve a third across the view, away from the dialog at the right: on the lowest
    // row (argument 0), where the wave moves the sketch's pitch range and with it the colour of
    // every note coloured by pitch, or on a middle row (argument 1), where it changes its note alone.
    const bool middleRow = state.range (0) == 1;

    for (const auto& note : dense.roll.noteCache)
        if (note.pitchPoints.size() >= 4 && note.pitchLfos.empty()
            && (middleRow ? note.noteNumber == nvtest::kDenseVisibleLowestPitch + nvtest::kDenseVisibleRows / 2
                          : note.noteNumber == nvtest::kDenseVisibleLowestPitch)
            && std::abs (dense.roll.beatToX (note.startBeat) - (grid.getX() + grid.getWidth() * 0.3f)) < 20.0f)
        {
            noteId = note.id;
            break;
        }

    if (noteId < 0)
        return state.SkipWithError ("no note to lay the LFO on");

    dense.roll.selection.selectedNoteIds = { noteId };
    dense.roll.selection.focusNoteId = noteId;
    dense.roll.openLfoDialog (noteId, 1, 3);
    auto* dialog = dynamic_cast<LFODialog*> (dense.roll.getDialogSlot (TransformDialogKind::lfo).get());

    if (dialog == nullptr)
        return state.SkipWithError ("the LFO dialog did not open");

    dense.paint();
    bool deeper = false;

    dense.run (state, [&]
    {
        deeper = ! deeper;
        dialog->depthSlider.setValue (deeper ? 1.5 : 0.5, juce::sendNotificationSync);
    });

    dialog->onCancel();
}
BENCHMARK (BM_LfoDepthStepOneNoteOf2000)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
