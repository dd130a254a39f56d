// The groove edit: the Groove dialog's session. Every preview grooves the notes again from their
// straight times (the saved notes with the saved live groove taken out), so grooves never pile
// up; Keep live and Bake keep the result with one undo entry, Cancel puts notes and groove back.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/ApplyGroove.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"

namespace
{
GrooveDialog* openGrooveDialogOf (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<GrooveDialog*> (slot.get());
}

juce::String grooveSelectionLabel (size_t count)
{
    return "Selection - " + juce::String (static_cast<int> (count)) + (count == 1 ? " note" : " notes");
}
} // namespace

void PianoRollEditor::openGrooveDialog()
{
    ++commandRequests.groove;

    if (! mayOpenTransformDialog (TransformDialogKind::groove))
        return;

    auto& edit = sessions.groove;

    SessionOpening steps;
    steps.kind = TransformDialogKind::groove;
    steps.beforeReplacingOpenDialog = [this, &edit]
    {
        // The running edit is cancelled: its notes and the groove it started from come back.
        restoreGrooveOriginals();
        applyGrooveSettings (edit.savedGroove);
        sessions.reverts.close (TransformDialogKind::groove);
    };
    steps.gatherTargets = [this, &edit]
    {
        edit = {};
        edit.savedNotes = noteStore->copyNotes();
        edit.savedGroove = tools.grooveSettings;
        edit.degrooved = edit.savedNotes;
        applyGroove (edit.degrooved, edit.savedGroove, true);

        edit.targetIds = selection.selectedNoteIds;

        if (edit.targetIds.empty() && selection.focusNoteId >= 0)
            edit.targetIds = { selection.focusNoteId };
    };
    steps.makeDialog = [this, &edit]() -> std::unique_ptr<juce::Component>
    {
        auto dialog = std::make_unique<GrooveDialog>();
        dialog->installTooltips();
        dialog->settings = tools.grooveSettings;
        dialog->settings.enabled = true;
        tools.grooveSettingsEdit = dialog->settings;
        dialog->hasNotes = ! edit.savedNotes.empty();
        dialog->selectionAvailable = ! edit.targetIds.empty();
        dialog->applyToSelection = false;
        dialog->selectionLabel = grooveSelectionLabel (edit.targetIds.size());
        dialog->hasChops = std::any_of (edit.savedNotes.begin(), edit.savedNotes.end(),
                                        [] (const Note& note) { return note.hasChop; });
        return dialog;
    };
    steps.installCallbacks = [this, &edit] (juce::Component& component)
    {
        auto& dialog = static_cast<GrooveDialog&> (component);
        dialog.onChange = [this] (const GrooveSettings& settings) { previewGroove (settings); };
        dialog.onApplyToChanged = [this] (bool toSelection) { setGrooveApplyToSelection (toSelection); };
        dialog.onApply = [this] { finishGroove (true); };
        dialog.onBake = [this] { finishGroove (false); };
        dialog.onCancel = [this] { cancelGroove(); };
        edit.active = true;
        dialogs.grooveDialogOpen = true;
    };
    steps.afterShowing = [] (juce::Component& dialog)
    {
        if (dialog.isShowing())
            dialog.grabKeyboardFocus();
    };
    steps.firstPreview = [this]
    {
        if (auto* dialog = openGrooveDialogOf (dialogs.grooveDialog))
            previewGroove (dialog->settings);
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewGroove (const GrooveSettings& settings)
{
    const auto& edit = sessions.groove;

    if (! edit.active)
        return;

    tools.grooveSettingsEdit = settings;

    if (! edit.applyToSelection)
    {
        // The grid swings with the dialog while the whole track is grooved.
        applyGrooveSettings (settings);

        if (! edit.degrooved.empty())
            writeGroovedNotes (*noteStore, edit.degrooved, settings, nullptr);
    }
    else if (! edit.degrooved.empty() && ! edit.targetIds.empty())
        writeGroovedNotes (*noteStore, edit.degrooved, settings, &edit.targetIds);

    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::setGrooveApplyToSelection (bool toSelection)
{
    auto& edit = sessions.groove;
    auto* dialog = openGrooveDialogOf (dialogs.grooveDialog);

    if (! edit.active || dialog == nullptr)
        return;

    edit.applyToSelection = toSelection;
    dialog->applyToSelection = toSelection;

    // Every preview starts from the notes of before the edit, whichever choice made the last one.
    restoreGrooveOriginals();

    if (toSelection)
        applyGrooveSettings (edit.savedGroove);

    previewGroove (dialog->settings);
}

void PianoRollEditor::finishGroove (bool keepLive)
{
    auto& edit = sessions.groove;
    auto* dialog = openGrooveDialogOf (dialogs.grooveDialog);

    if (! edit.active || dialog == nullptr)
        return;

    const auto settings = dialog->settings;

    // The entry must hold the notes of before the edit with the groove of before it: the store
    // records its groove with the notes, so the preview's groove goes first.
    const auto recordEntry = [this, &edit]
    {
        restoreGrooveOriginals();
        applyGrooveSettings (edit.savedGroove);
        noteStore->pushUndo();
    };

    if (edit.applyToSelection)
    {
        if (! edit.degrooved.empty() && ! edit.targetIds.empty())
        {
            recordEntry();
            writeGroovedNotes (*noteStore, edit.degrooved, settings, &edit.targetIds);
        }

        applyGrooveSettings (edit.savedGroove);
    }
    else
    {
        if (! edit.degrooved.empty())
        {
            recordEntry();
            writeGroovedNotes (*noteStore, edit.degrooved, settings, nullptr);
        }

        // Bake: the notes carry the feel, the grid is straight again.
        applyGrooveSettings (keepLive ? settings : GrooveSettings {});
    }

    dialog->onChange = nullptr;
    finishTransformSession (TransformDialogKind::groove, true);
}

void PianoRollEditor::cancelGroove()
{
    auto* dialog = openGrooveDialogOf (dialogs.grooveDialog);

    if (! sessions.groove.active || dialog == nullptr)
        return;

    dialog->onChange = nullptr;
    cancelTransformSession (TransformDialogKind::groove);
}
