// The ramp: the Ramp dialog's session, which rewrites the selected notes from their saved state on
// every preview and keeps the result with one undo entry (or puts the notes back), and the quick
// ramp, which lays the remembered ramp at once. Both write by the ramp rule.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/commands/RampRule.h"
#include "transforms/RampCurve.h"
#include "transforms/RampDialog.h"
#include "transforms/SeededUnitRandom.h"

namespace
{
/** Under this the random factor counts as full depth. */
constexpr double kFullFactor = 0.999;
constexpr double kMinQuickRampLength = 0.001;

RampDialog* openRampDialogOf (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<RampDialog*> (slot.get());
}

/** The note's share of the depth: repeatable per position in the selection and seed. */
double rampFactor (const RampDialog& dialog, size_t index)
{
    if (! dialog.randomDepth)
        return 1.0;

    const double f = seededUnitRandom (static_cast<std::uint32_t> (index), dialog.seed);
    return f < kFullFactor ? f : 1.0;
}

RampPlacement placementOf (const RampDialog& dialog)
{
    return { dialog.timeBeats, dialog.extendMidi, dialog.atEnd };
}

/** The dialog's ramp on every saved note, which the caller has just written back whole:
    previews and the apply write the same notes, each from the note as it was at opening. */
void writeDialogRamp (NoteStore& store, const RampDialog& dialog, const std::vector<RampOriginal>& originals)
{
    for (size_t i = 0; i < originals.size(); ++i)
    {
        const auto& original = originals[i];
        const double amp = dialog.getDepth() * 0.5 * rampFactor (dialog, i);

        if (auto ramped = rampPitchPoints (original, placementOf (dialog), dialog.canvas.getPoints(), amp))
            writeRampedNote (store, original.id, *ramped, dialog.extendMidi);
    }
}
} // namespace

void PianoRollEditor::openRampDialog()
{
    ++commandRequests.ramp;

    if (! mayOpenTransformDialog (TransformDialogKind::ramp))
        return;

    SessionOpening steps;
    steps.kind = TransformDialogKind::ramp;
    steps.precondition = [this] { return ! selection.selectedNoteIds.empty(); };
    steps.beforeReplacingOpenDialog = [this]
    {
        // The old session's preview never outlives it: its notes go back before the new save.
        restoreSavedNotes (sessions.rampSavedNotes);

        sessions.reverts.close (TransformDialogKind::ramp);
    };
    steps.gatherTargets = [this]
    {
        panels.helpOverlayOpen = false;
        syncNoteCache();
        sessions.rampOriginals.clear();
        sessions.rampSavedNotes.clear();

        for (const auto& note : noteCache)
        {
            if (selection.selectedNoteIds.count (note.id) != 0)
            {
                sessions.rampOriginals.push_back ({ note.id, note.pitchPoints, note.startBeat, note.lengthBeats });
                sessions.rampSavedNotes.push_back (note);
            }
        }
    };
    steps.makeDialog = [this]() -> std::unique_ptr<juce::Component>
    {
        if (sessions.rampOriginals.empty())
            return {};

        const auto& first = sessions.rampOriginals.front();
        auto dialog = std::make_unique<RampDialog>();
        dialog->refLength = first.lengthBeats;
        dialog->refBase = first.pitchPoints.empty() ? 0.0 : evalPitchCurve (first.pitchPoints, 0.0);

        if (dialog->timeBeats > first.lengthBeats)
            dialog->timeBeats = first.lengthBeats;

        dialog->updateTimeLabel();
        dialog->pushPreview();

        if (processor != nullptr)
        {
            dialog->bpm = getQuantizeTempo();
            dialog->updateTimeLabel();
        }

        return dialog;
    };
    steps.installCallbacks = [this] (juce::Component& component)
    {
        auto& dialog = static_cast<RampDialog&> (component);
        dialog.onPreview = [this] (CurvePointList points) { previewRamp (points); };
        dialog.onApply = [this] { applyRamp(); };
        dialog.onCancel = [this] { cancelRamp(); };
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewRamp (const CurvePointList&)
{
    auto* dialog = openRampDialogOf (dialogs.rampDialog);

    if (dialog == nullptr || sessions.rampOriginals.empty())
        return;

    // One batch: the audio thread hears the whole preview at once.
    noteStore->beginBatch();
    restoreSavedNotes (sessions.rampSavedNotes);
    writeDialogRamp (*noteStore, *dialog, sessions.rampOriginals);
    noteStore->endBatch();

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::applyRamp()
{
    auto* dialog = openRampDialogOf (dialogs.rampDialog);

    if (dialog == nullptr)
        return;

    tools.rampDepth = dialog->getDepth();
    tools.rampTime = dialog->timeBeats;
    tools.rampExtend = dialog->extendMidi;
    tools.rampAtEnd = dialog->atEnd;
    tools.rampRandomDepth = dialog->randomDepth;
    tools.rampShape = dialog->canvas.getPoints();

    // The entry holds the notes whole as they were before the dialog opened.
    restoreSavedNotes (sessions.rampSavedNotes);
    noteStore->pushUndo();
    writeDialogRamp (*noteStore, *dialog, sessions.rampOriginals);

    dialog->onPreview = nullptr;
    finishTransformSession (TransformDialogKind::ramp, true);
}

void PianoRollEditor::cancelRamp()
{
    if (auto* dialog = openRampDialogOf (dialogs.rampDialog))
        dialog->onPreview = nullptr;
    else
        return;

    cancelTransformSession (TransformDialogKind::ramp);
}

void PianoRollEditor::quickRamp()
{
    keyCommands.commandRequests.add ("quickRamp");

    if (selection.selectedNoteIds.empty())
        return;

    syncNoteCache();
    const auto shape = tools.rampShape.empty() ? defaultRampShape() : tools.rampShape;
    const RampPlacement placement { tools.rampTime, tools.rampExtend, tools.rampAtEnd };
    noteStore->pushUndo();

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) == 0 || note.lengthBeats < kMinQuickRampLength)
            continue;

        // Unlike the dialog, the factor follows the note's id, so a note keeps its depth whatever
        // else is selected.
        const double f = tools.rampRandomDepth ? seededUnitRandom (static_cast<std::uint32_t> (note.id), 0) : 1.0;
        const double amp = tools.rampDepth * f * 0.5;

        if (auto ramped = rampPitchPoints ({ note.id, note.pitchPoints, note.startBeat, note.lengthBeats },
                                           placement, shape, amp))
            writeRampedNote (*noteStore, note.id, *ramped, tools.rampExtend);
    }

    syncNoteCache();
    repaintRoll();
}
