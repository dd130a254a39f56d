// Quantize of the selected notes: the Q key's repeat of the last applied settings, the final
// apply with one undo step (and the points of a locked CC lane under the moved notes), and the
// Quantize dialog's session, which previews in place by id and writes the notes back on cancel.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/QuantizeDialog.h"
#include "roll/commands/RollQuantizeEngine.h"

#include <cmath>
#include <map>

namespace
{
constexpr double kFallbackTempoBpm = 120.0;
/** A start that moves less than this carries no CC point along. */
constexpr double kNoShift = 1e-9;

QuantizeDialog* openQuantizeDialogOf (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<QuantizeDialog*> (slot.get());
}

/** Writes each note over the store note with its id (one lock and snapshot each); gone ids skipped. */
void writeByIds (NoteStore& store, const std::vector<Note>& notes)
{
    for (const auto& note : notes)
        store.replaceNote (note.id, note);
}
} // namespace

RollQuantizeEngine& rollQuantizeEngine()
{
    static RollQuantizeEngine engine = quantizeNotes;
    return engine;
}

double PianoRollEditor::getQuantizeTempo() const
{
    if (processor == nullptr)
        return kFallbackTempoBpm;

    const double tempo = processor->tempoBpm.load();
    return tempo > 0.0 ? tempo : kFallbackTempoBpm;
}

void PianoRollEditor::quickQuantizeSelection()
{
    ++commandRequests.quickQuantize;

    if (selection.selectedNoteIds.empty())
        return;

    if (! sessions.hasLastQuantizeSettings)
    {
        openQuantizeDialog();
        return;
    }

    std::vector<Note> selected;

    for (const auto& note : noteCache)
        if (selection.selectedNoteIds.count (note.id) != 0)
            selected.push_back (note);

    if (! selected.empty())
        applyQuantize (selected, sessions.lastQuantizeSettings);
}

void PianoRollEditor::applyQuantize (const std::vector<Note>& notes, const QuantizeSettings& settings)
{
    if (notes.empty())
        return;

    const auto result = rollQuantizeEngine() (notes, settings, getQuantizeTempo());

    noteStore->pushUndo();
    writeByIds (*noteStore, result.notes);

    const int laneId = view.expressionLaneIndex;

    if (view.ccPointsFollowNotes && view.expressionLaneKind == 4 && laneId >= 0)
    {
        std::map<int, const Note*> inputs;

        for (const auto& note : notes)
            inputs.emplace (note.id, &note);

        // A point under several moved notes goes with the first of them in result order.
        std::map<int, std::pair<double, double>> claims; // point index -> (time, shift)

        for (size_t i = 0; i < result.notes.size() && i < result.startShifts.size(); ++i)
        {
            const double shift = result.startShifts[i];
            const auto input = inputs.find (result.notes[i].id);

            if (std::abs (shift) < kNoShift || input == inputs.end())
                continue;

            const auto& before = *input->second;

            for (const auto& point : noteStore->findCcLanePointsInRange (laneId, before.startBeat,
                                                                         before.startBeat + before.lengthBeats))
                claims.emplace (point.index, std::make_pair (point.time, shift));
        }

        std::map<double, std::vector<CcLanePointSelection>> byShift;

        for (const auto& [index, claim] : claims)
            byShift[claim.second].push_back ({ index, claim.first });

        for (const auto& [shift, points] : byShift)
            noteStore->moveCcLanePoints (laneId, points, 0.0, shift);
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::previewQuantize (const QuantizeSettings& settings)
{
    if (sessions.quantizeSavedNotes.empty())
        return;

    // One batch: the audio thread sees the whole preview at once, never the notes half written.
    noteStore->beginBatch();
    restoreQuantizeOriginals();
    const auto result = rollQuantizeEngine() (sessions.quantizeSavedNotes, settings, getQuantizeTempo());
    writeByIds (*noteStore, result.notes);
    noteStore->endBatch();

    if (auto* dialog = openQuantizeDialogOf (dialogs.quantizeDialog);
        dialog != nullptr && (dialog->detectedStartGrid != result.startGridUsed || dialog->detectedEndGrid != result.endGridUsed))
    {
        dialog->detectedStartGrid = result.startGridUsed;
        dialog->detectedEndGrid = result.endGridUsed;
        dialog->repaint();
    }

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::openQuantizeDialog()
{
    ++commandRequests.quantize;

    if (! mayOpenTransformDialog (TransformDialogKind::quantize))
        return;

    const auto closeOpenSession = [this]
    {
        if (dialogs.quantizeDialog == nullptr)
            return;

        // The first session's preview never outlives it: its notes go back before a new save.
        restoreQuantizeOriginals();
        sessions.quantizeSavedNotes.clear();
        selection.preQuantizeNotes.clear();
        // The new session saves from the roll's copy, which must show those notes, not the preview.
        syncNoteCache();
        sessions.reverts.close (TransformDialogKind::quantize);
    };

    SessionOpening steps;
    steps.kind = TransformDialogKind::quantize;
    steps.precondition = [this, closeOpenSession]
    {
        closeOpenSession();
        sessions.quantizeSavedNotes.clear();

        for (const auto& note : noteCache)
            if (selection.selectedNoteIds.count (note.id) != 0)
                sessions.quantizeSavedNotes.push_back (note);

        if (! sessions.quantizeSavedNotes.empty())
            return true;

        // Nothing to quantize: an open dialog still closes, its notes already written back.
        if (dialogs.quantizeDialog != nullptr)
            dismissQuantizeDialog (dialogs.quantizeDialog);

        syncNoteCache();
        repaintRoll();
        return false;
    };
    steps.gatherTargets = [this] { selection.preQuantizeNotes = sessions.quantizeSavedNotes; };
    steps.makeDialog = [this]
    {
        auto dialog = std::make_unique<QuantizeDialog>();

        if (sessions.hasLastQuantizeSettings)
            dialog->settings = sessions.lastQuantizeSettings;

        return std::unique_ptr<juce::Component> (std::move (dialog));
    };
    steps.installCallbacks = [this] (juce::Component& component)
    {
        auto& dialog = static_cast<QuantizeDialog&> (component);
        dialog.onPreview = [this] (const QuantizeSettings& settings) { previewQuantize (settings); };
        dialog.onApply = [this] { commitQuantize(); };
        dialog.onCancel = [this] { cancelQuantize(); };
    };
    steps.afterShowing = [] (juce::Component& dialog)
    {
        if (dialog.isShowing())
            dialog.grabKeyboardFocus();
    };
    steps.firstPreview = [this]
    {
        if (auto* dialog = openQuantizeDialogOf (dialogs.quantizeDialog))
            previewQuantize (dialog->settings);
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::commitQuantize()
{
    auto* dialog = openQuantizeDialogOf (dialogs.quantizeDialog);

    if (dialog == nullptr)
        return;

    sessions.lastQuantizeSettings = dialog->settings;
    sessions.hasLastQuantizeSettings = true;

    // The undo entry holds the notes as they were before the session, and the result equals the
    // last preview: same notes, settings and tempo.
    restoreQuantizeOriginals();
    const auto saved = sessions.quantizeSavedNotes;
    applyQuantize (saved, dialog->settings);

    selection.preQuantizeNotes.clear();
    finishTransformSession (TransformDialogKind::quantize, false);
}

void PianoRollEditor::cancelQuantize()
{
    if (dialogs.quantizeDialog == nullptr)
        return;

    selection.preQuantizeNotes.clear();
    cancelTransformSession (TransformDialogKind::quantize);
}
