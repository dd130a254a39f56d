// The Arpeggiator and Unison sessions: both take their sources out of the store when they open
// (after one undo entry), preview as real notes with fresh ids, keep the last preview on apply,
// and give the very sources back on cancel.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/RollSubsystems.h"
#include "transforms/ArpDialog.h"
#include "transforms/UnisonDialog.h"

// Turns selected notes into live arpeggio or unison previews through two parallel sets of open,
// preview, apply and cancel methods. Each opener fills a SessionOpening with lambdas and hands it
// to openTransformSession; the lambdas share the session struct, so savedNotes has to be gathered
// before the undo and dialog steps read it. Dialog previews then reach the store through
// replacePreviewNotes, with their ids kept in previewIds. Apply moves the selection onto those ids
// and finishes the session, while cancel hands over to cancelTransformSession. Previews, applies
// and cancels do nothing once the dialog's slot is empty.
void PianoRollEditor::openArpDialog()
{
    // Counted before the check below, so a request that is turned down counts as well.
    ++commandRequests.arp;

    if (! mayOpenTransformDialog (TransformDialogKind::arpeggiator))
        return;

    auto& session = sessions.arpeggiator;

    SessionOpening steps;
    steps.kind = TransformDialogKind::arpeggiator;
    steps.precondition = [this] { return ! selection.selectedNoteIds.empty(); };
    // session refers to the editor's own member, so what this step stores is still there for
    // previewArp and applyArp after this function has returned.
    steps.gatherTargets = [this, &session]
    {
        session.savedNotes.clear();
        // The ids are copied because applyArp rewrites the selection. They may include a note the
        // store no longer holds; savedNotes takes only those found, in the store's order.
        session.sourceIds = selection.selectedNoteIds;
        session.previewIds.clear();

        for (const auto& note : noteStore->copyNotes())
            if (session.sourceIds.count (note.id) != 0)
                session.savedNotes.push_back (note);
    };
    steps.recordUndoAtOpening = [this, &session]
    {
        // With no source found there is no undo entry and no store change, and makeDialog returns
        // null on the same test.
        if (session.savedNotes.empty())
            return;

        noteStore->pushUndo();

        // All sources out in one publication.
        std::vector<Note> none;
        // Replacing the ids with an empty list removes them.
        noteStore->replaceNotesById ({ session.sourceIds.begin(), session.sourceIds.end() }, none);

        // Read after the removal, so the recorded version already includes the session's own
        // change.
        session.storeVersion = noteStore->getVersion();
    };
    steps.makeDialog = [this, &session]() -> std::unique_ptr<juce::Component>
    {
        // None of the selected notes was left in the store: nothing to arpeggiate.
        if (session.savedNotes.empty())
            return {};

        auto dialog = std::make_unique<ArpDialog>();
        // Bar length in quarter-note beats: 6/8 gives 6 * 4.0 / 8 = 3, and 7/8 gives 3.5 because
        // 4.0 keeps the division in floating point. A denominator of zero or less gives 0, which
        // the next line turns into a 4-beat bar.
        const double barBeats = timeline.timeSigDenominator > 0
                                    ? timeline.timeSigNumerator * 4.0 / timeline.timeSigDenominator
                                    : 0.0;
        dialog->barLengthBeats = barBeats > 0.0 ? barBeats : 4.0;
        // A closed dialog lives on until its posted deletion, and a knob change it announces late
        // may come after the roll has gone: nothing of it may reach the roll any more.
        dialog->arpeggiator = [roll = juce::Component::SafePointer<PianoRollEditor> (this)] (
                                  const std::vector<Note>& notes, double step, int feel, double gate, int pattern, int seed)
        {
            return roll != nullptr ? roll->getSubsystems().arpeggiate (notes, step, feel, gate, pattern, seed)
                                   : std::vector<Note>();
        };
        dialog->pushPreview();
        dialog->sourceNotes = session.savedNotes;
        dialog->pushPreview();
        return dialog;
    };
    steps.installCallbacks = [this] (juce::Component& component)
    {
        // The cast holds because makeDialog above builds nothing but an ArpDialog for this
        // session.
        auto& dialog = static_cast<ArpDialog&> (component);
        dialog.onPreview = [roll = juce::Component::SafePointer<PianoRollEditor> (this)] (std::vector<Note> notes)
        {
            if (roll != nullptr)
                roll->previewArp (std::move (notes));
        };
        dialog.onApply = [this] { applyArp(); };
        dialog.onCancel = [this] { cancelArp(); };
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewArp (std::vector<Note> notes)
{
    // A preview a closed dialog announces late (it is out of its slot at once, deleted later)
    // would put notes back after the session ended.
    if (dialogs.arpDialog == nullptr)
        return;

    // The session's id list goes along with the notes, since applyArp later selects whatever it
    // holds.
    replacePreviewNotes (sessions.arpeggiator.previewIds, std::move (notes));
    sessions.arpeggiator.storeVersion = noteStore->getVersion();
}

void PianoRollEditor::applyArp()
{
    auto& session = sessions.arpeggiator;

    if (dialogs.arpDialog == nullptr)
        return;

    // The source notes left the store at opening, so their ids are replaced by those of the last
    // preview.
    selection.selectedNoteIds.clear();
    selection.selectedNoteIds.insert (session.previewIds.begin(), session.previewIds.end());

    // front() needs a non-empty list; after an empty preview the selection is empty and the focus
    // keeps its value.
    if (! session.previewIds.empty())
        selection.focusNoteId = session.previewIds.front();

    finishTransformSession (TransformDialogKind::arpeggiator, false);
}

void PianoRollEditor::cancelArp()
{
    if (dialogs.arpDialog == nullptr)
        return;

    cancelTransformSession (TransformDialogKind::arpeggiator);
}

//==================================================================================================
void PianoRollEditor::openUnisonDialog()
{
    ++commandRequests.unison;

    if (! mayOpenTransformDialog (TransformDialogKind::unison))
        return;

    auto& session = sessions.unison;

    // The focused note wins over the selection; without one, the first id the selection yields is
    // used, and -1 means there is no target. It is worked out anew at each call.
    const auto targetId = [this]
    {
        if (selection.focusNoteId >= 0)
            return selection.focusNoteId;

        return selection.selectedNoteIds.empty() ? -1 : *selection.selectedNoteIds.begin();
    };

    SessionOpening steps;
    steps.kind = TransformDialogKind::unison;
    steps.precondition = [targetId] { return targetId() >= 0; };
    steps.gatherTargets = [this, &session, targetId]
    {
        // Fixed here for the whole session, so a later change of focus cannot alter which note is
        // removed.
        session.targetNoteId = targetId();
        session.previewIds.clear();
        session.savedNotes.clear();

        for (const auto& note : noteStore->copyNotes())
            if (note.id == session.targetNoteId)
                session.savedNotes.push_back (note);
    };
    steps.recordUndoAtOpening = [this, &session]
    {
        if (session.savedNotes.empty())
            return;

        noteStore->pushUndo();
        // Only the target leaves the store; other selected notes stay where they are.
        noteStore->removeNote (session.targetNoteId);
        session.storeVersion = noteStore->getVersion();
    };
    steps.makeDialog = [&session]() -> std::unique_ptr<juce::Component>
    {
        // Also guards front() below, which needs the one saved note.
        if (session.savedNotes.empty())
            return {};

        auto dialog = std::make_unique<UnisonDialog>();
        dialog->sourceNote = session.savedNotes.front();
        dialog->generate();
        return dialog;
    };
    steps.installCallbacks = [this] (juce::Component& component)
    {
        auto& dialog = static_cast<UnisonDialog&> (component);
        dialog.onPreview = [roll = juce::Component::SafePointer<PianoRollEditor> (this)] (std::vector<Note> notes)
        {
            if (roll != nullptr)
                roll->previewUnison (std::move (notes));
        };
        dialog.onApply = [this] { applyUnison(); };
        dialog.onCancel = [this] { cancelUnison(); };
    };
    steps.afterShowing = [] (juce::Component& dialog)
    {
        // toFront (true) also asks for keyboard focus, which a component can take only while it is
        // on screen.
        if (dialog.isShowing())
            dialog.toFront (true);
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewUnison (std::vector<Note> notes)
{
    // Stops a preview that arrives after the dialog has left its slot from adding notes to a
    // session that is over.
    if (dialogs.unisonDialog == nullptr)
        return;

    replacePreviewNotes (sessions.unison.previewIds, std::move (notes));
    sessions.unison.storeVersion = noteStore->getVersion();
}

void PianoRollEditor::applyUnison()
{
    auto& session = sessions.unison;

    if (dialogs.unisonDialog == nullptr)
        return;

    // The target's id went out with the note at opening, so the selection moves to all the
    // generated voices, with the focus on the first.
    selection.selectedNoteIds.clear();
    selection.selectedNoteIds.insert (session.previewIds.begin(), session.previewIds.end());

    if (! session.previewIds.empty())
        selection.focusNoteId = session.previewIds.front();

    finishTransformSession (TransformDialogKind::unison, false);
}

void PianoRollEditor::cancelUnison()
{
    if (dialogs.unisonDialog == nullptr)
        return;

    cancelTransformSession (TransformDialogKind::unison);
}
