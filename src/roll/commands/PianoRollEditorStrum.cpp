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
        for (const auto& saved : sessions.strumOriginals)
            noteStore->setNoteSpan (saved.id, saved.startBeat, saved.lengthBeats);

        sessions.reverts.close (TransformDialogKind::strum);
    };
    steps.gatherTargets = [this]
    {
        syncNoteCache();
        sessions.strumOriginals.clear();

        for (const auto& note : noteCache)
            if (selection.selectedNoteIds.count (note.id) != 0)
                sessions.strumOriginals.push_back ({ note.id, note.startBeat, note.lengthBeats });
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
void writeStrumOriginalsBack (NoteStore& store, const std::vector<RollSessionState::StrumOriginal>& originals)
{
    for (const auto& saved : originals)
        store.setNoteSpan (saved.id, saved.startBeat, saved.lengthBeats);
}

/** The session's targets: the selection may change while the dialog is open. */
std::set<int> strumTargets (const std::vector<RollSessionState::StrumOriginal>& originals)
{
    std::set<int> ids;

    for (const auto& saved : originals)
        ids.insert (saved.id);

    return ids;
}

/** The targets as the rule takes them, with their saved spans: every strum starts from the state
    at opening, whatever the roll's copy shows of the last preview. */
std::vector<Note> savedStrumNotes (NoteListView cache,
                                   const std::vector<RollSessionState::StrumOriginal>& originals)
{
    std::vector<Note> notes;

    for (const auto& note : cache)
    {
        for (const auto& saved : originals)
        {
            if (saved.id == note.id)
            {
                notes.push_back (note);
                notes.back().startBeat = saved.startBeat;
                notes.back().lengthBeats = saved.lengthBeats;
                break;
            }
        }
    }

    return notes;
}
} // namespace

void PianoRollEditor::previewStrum()
{
    auto* dialog = openStrumDialogOf (dialogs.strumDialog);

    if (dialog == nullptr || sessions.strumOriginals.empty())
        return;

    noteStore->beginBatch();
    writeStrumOriginalsBack (*noteStore, sessions.strumOriginals);
    strumNotes (*noteStore, savedStrumNotes (noteCache, sessions.strumOriginals), strumTargets (sessions.strumOriginals),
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

    // The entry holds the spans as they were before the dialog opened.
    writeStrumOriginalsBack (*noteStore, sessions.strumOriginals);
    noteStore->pushUndo();
    strumNotes (*noteStore, savedStrumNotes (noteCache, sessions.strumOriginals), strumTargets (sessions.strumOriginals),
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
