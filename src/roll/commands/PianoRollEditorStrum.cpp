// Strum: the quick strum with the remembered settings, and the Strum dialog's session, whose
// previews strum again from the spans saved at opening and whose apply keeps the result with one
// undo entry.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/StrumRule.h"
#include "transforms/StrumDialog.h"

namespace
{
StrumDialog* openStrumDialogOf (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<StrumDialog*> (slot.get());
}

/** The dialog's direction as the rule takes it: 0 and 1 as they are, anything else random. */
int strumDirectionOf (const StrumDialog& dialog) noexcept
{
    return dialog.direction == 0 || dialog.direction == 1 ? dialog.direction : 2;
}
} // namespace

void PianoRollEditor::quickStrum()
{
    keyCommands.commandRequests.add ("quickStrum");

    if (selection.selectedNoteIds.empty())
        return;

    syncNoteCache();
    noteStore->pushUndo();

    // Every quick random strum sounds different.
    if (tools.strumDirection == 2)
        tools.strumSeed = static_cast<int> (juce::Random::getSystemRandom().nextInt());

    strumNotes (*noteStore, noteCache, selection.selectedNoteIds, tools.strumAmount, tools.strumDirection,
                tools.strumKeep, tools.strumCurve, tools.strumSeed);
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::openStrumDialog()
{
    ++commandRequests.strum;

    if (! mayOpenTransformDialog (TransformDialogKind::strum))
        return;

    SessionOpening steps;
    steps.kind = TransformDialogKind::strum;
    steps.precondition = [this]
    {
        if (selection.selectedNoteIds.empty())
            return false;

        panels.helpOverlayOpen = false;
        return true;
    };
    steps.beforeReplacingOpenDialog = [this]
    {
        // The old dialog goes without its callbacks: its preview must not outlive it.
        restoreSavedNotes (sessions.strumOriginals);

        sessions.reverts.close (TransformDialogKind::strum);
    };
    steps.gatherTargets = [this]
    {
        syncNoteCache();
        sessions.strumOriginals.clear();

        for (const auto& note : noteCache)
            if (selection.selectedNoteIds.count (note.id) != 0)
                sessions.strumOriginals.push_back (note);
    };
    steps.makeDialog = [this]() -> std::unique_ptr<juce::Component>
    {
        if (sessions.strumOriginals.empty())
            return {};

        auto dialog = std::make_unique<StrumDialog>();

        if (processor != nullptr)
        {
            dialog->bpm = getQuantizeTempo();
            dialog->updateAmountLabel();
        }

        return dialog;
    };
    steps.installCallbacks = [this] (juce::Component& component)
    {
        auto& dialog = static_cast<StrumDialog&> (component);
        dialog.onChange = [this] { previewStrum(); };
        dialog.onApply = [this] { applyStrum(); };
        dialog.onCancel = [this] { cancelStrum(); };
    };
    steps.afterShowing = [] (juce::Component& dialog) { dialog.toFront (false); };

    openTransformSession (std::move (steps));
}

namespace
{
/** The session's targets: the selection may change while the dialog is open. */
std::set<int> strumTargets (const std::vector<Note>& originals)
{
    std::set<int> ids;

    for (const auto& saved : originals)
        ids.insert (saved.id);

    return ids;
}
} // namespace

void PianoRollEditor::previewStrum()
{
    auto* dialog = openStrumDialogOf (dialogs.strumDialog);

    if (dialog == nullptr || sessions.strumOriginals.empty())
        return;

    // Every strum starts from the notes as they were at opening, whatever the last preview did.
    noteStore->beginBatch();
    restoreSavedNotes (sessions.strumOriginals);
    strumNotes (*noteStore, sessions.strumOriginals, strumTargets (sessions.strumOriginals),
                dialog->amountBeats, strumDirectionOf (*dialog), dialog->endMode == 0, dialog->canvas.getPoints(), dialog->seed);
    noteStore->endBatch();

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::applyStrum()
{
    auto* dialog = openStrumDialogOf (dialogs.strumDialog);

    if (dialog == nullptr)
        return;

    tools.strumDirection = strumDirectionOf (*dialog);
    tools.strumAmount = dialog->amountBeats;
    tools.strumKeep = dialog->endMode == 0;
    tools.strumCurve = dialog->canvas.getPoints();
    tools.strumSeed = dialog->seed;
    tools.hasStrumSettings = true;

    // The entry holds the notes whole as they were before the dialog opened.
    restoreSavedNotes (sessions.strumOriginals);
    noteStore->pushUndo();
    strumNotes (*noteStore, sessions.strumOriginals, strumTargets (sessions.strumOriginals),
                tools.strumAmount, tools.strumDirection, tools.strumKeep, tools.strumCurve, tools.strumSeed);

    dialog->onChange = nullptr;
    finishTransformSession (TransformDialogKind::strum, true);
}

void PianoRollEditor::cancelStrum()
{
    auto* dialog = openStrumDialogOf (dialogs.strumDialog);

    if (dialog == nullptr)
        return;

    dialog->onChange = nullptr;
    cancelTransformSession (TransformDialogKind::strum);
}
