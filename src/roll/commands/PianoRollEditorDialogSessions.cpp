#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"
#include "ui/foundation/Settings.h"

// The frame every transform dialog's session shares: one slot per kind, the opening steps in
// their order, the posted deletion after a terminal callback, the two preview techniques (preview
// notes with fresh ids, saved notes written back by id) and what each open session undoes when
// the roll goes.

RollDialogs::Slot& PianoRollEditor::getDialogSlot (TransformDialogKind kind) noexcept
{
    switch (kind)
    {
        case TransformDialogKind::arpeggiator: return dialogs.arpDialog;
        case TransformDialogKind::tuning:      return dialogs.tuneDialog;
        case TransformDialogKind::unison:      return dialogs.unisonDialog;
        case TransformDialogKind::chop:        return dialogs.chopDialog;
        case TransformDialogKind::lfo:         return dialogs.lfoDialog;
        case TransformDialogKind::quantize:    return dialogs.quantizeDialog;
        case TransformDialogKind::groove:      return dialogs.grooveDialog;
        case TransformDialogKind::strum:       return dialogs.strumDialog;
        case TransformDialogKind::ramp:        return dialogs.rampDialog;
    }

    return dialogs.extraDialog;
}

namespace
{
/** The store side of a cancel, for the sessions whose cancel the frame knows; an opener may give
    its own. */
std::function<void()> standardRevertOf (PianoRollEditor& roll, TransformDialogKind kind)
{
    switch (kind)
    {
        case TransformDialogKind::arpeggiator:
            return [&roll]
            {
                auto& session = roll.sessions.arpeggiator;
                session.sourceIds = roll.revertUndoAtOpening (session.previewIds, session.savedNotes, session.storeVersion);
            };
        case TransformDialogKind::unison:
            return [&roll]
            {
                auto& session = roll.sessions.unison;

                // A stand-in opener may leave the saved note out: the target id is the source then.
                if (session.savedNotes.empty())
                {
                    roll.revertUndoAtOpening (session.previewIds);
                    return;
                }

                const auto ids = roll.revertUndoAtOpening (session.previewIds, session.savedNotes, session.storeVersion);
                session.targetNoteId = ids.empty() ? -1 : *ids.begin();
            };
        case TransformDialogKind::quantize:
            return [&roll] { roll.restoreQuantizeOriginals(); };
        case TransformDialogKind::groove:
            return [&roll]
            {
                roll.restoreGrooveOriginals();
                roll.applyGrooveSettings (roll.sessions.groove.savedGroove);
            };
        case TransformDialogKind::strum:
            return [&roll] { roll.restoreSavedNotes (roll.sessions.strumOriginals); };
        case TransformDialogKind::ramp:
            return [&roll] { roll.restoreSavedNotes (roll.sessions.rampSavedNotes); };
        case TransformDialogKind::tuning:
        case TransformDialogKind::chop:
        case TransformDialogKind::lfo:
            break;
    }

    return {};
}
} // namespace

bool PianoRollEditor::openTransformSession (SessionOpening steps)
{
    const auto run = [] (const std::function<void()>& step) { if (step) step(); };

    if (steps.precondition && ! steps.precondition())
        return false;

    jassert (steps.makeDialog != nullptr);

    if (steps.makeDialog == nullptr)
        return false;

    auto& slot = getDialogSlot (steps.kind);

    // The old dialog goes at once and silently: this runs outside its code, and its callbacks
    // would end a session the new one continues from.
    if (slot != nullptr)
    {
        run (steps.beforeReplacingOpenDialog);
        removeChildComponent (slot.get());
        slot.reset();
    }

    run (steps.gatherTargets);
    run (steps.recordUndoAtOpening);

    slot = steps.makeDialog();

    // The targets were gone from the store: no session opens (an open one was closed all the same).
    if (slot == nullptr)
    {
        finishTransformSession (steps.kind, false);
        return false;
    }

    auto& dialog = *slot;

    if (steps.installCallbacks)
        steps.installCallbacks (dialog);

    dialog.setBounds (! steps.bounds.isEmpty() ? steps.bounds
                                               : placeTransformDialog (steps.kind, getWidth(), getHeight(),
                                                                       Settings::get().getUiScale()));
    addAndMakeVisible (dialog, -1);

    if (steps.afterShowing)
        steps.afterShowing (dialog);

    sessions.reverts.open (steps.kind, steps.revert ? std::move (steps.revert) : standardRevertOf (*this, steps.kind));
    run (steps.firstPreview);
    return true;
}

void PianoRollEditor::finishTransformSession (TransformDialogKind kind, bool resync)
{
    sessions.reverts.close (kind);

    // Nothing of an ended session may be written back later (by the roll's teardown above all).
    switch (kind)
    {
        case TransformDialogKind::arpeggiator: sessions.arpeggiator = {}; break;
        case TransformDialogKind::unison:      sessions.unison = {}; break;
        case TransformDialogKind::chop:        sessions.chop = {}; break;
        case TransformDialogKind::quantize:    sessions.quantizeSavedNotes.clear(); break;
        case TransformDialogKind::groove:
            sessions.groove = {};
            dialogs.grooveDialogOpen = false;
            break;
        case TransformDialogKind::strum:       sessions.strumOriginals.clear(); break;
        case TransformDialogKind::ramp:
            sessions.rampOriginals.clear();
            sessions.rampSavedNotes.clear();
            break;
        case TransformDialogKind::tuning:
        case TransformDialogKind::lfo:         break;
    }

    dismissTransformDialog (getDialogSlot (kind));

    if (resync)
        syncNoteCache();

    repaintRoll();
}

void PianoRollEditor::cancelTransformSession (TransformDialogKind kind)
{
    auto revert = sessions.reverts.isOpen (kind) ? sessions.reverts.take (kind) : standardRevertOf (*this, kind);

    if (revert)
        revert();

    // Read after the revert (which gives the ids the sources came back with), before the session
    // state is emptied.
    const auto arpeggiatorSources = sessions.arpeggiator.sourceIds;
    const int unisonSource = sessions.unison.targetNoteId;

    if (kind == TransformDialogKind::arpeggiator || kind == TransformDialogKind::unison)
    {
        // The undo also brought back the groove that went with those notes.
        pullGrooveFromStore();

        if (kind == TransformDialogKind::arpeggiator && ! arpeggiatorSources.empty())
        {
            selection.selectedNoteIds = arpeggiatorSources;
            selection.focusNoteId = *arpeggiatorSources.begin();
        }
        else if (kind == TransformDialogKind::unison && unisonSource >= 0)
        {
            selection.selectedNoteIds = { unisonSource };
            selection.focusNoteId = unisonSource;
        }
    }

    finishTransformSession (kind, true);
}

//==================================================================================================
void PianoRollEditor::removePreviewNotes (std::vector<int>& previewIds)
{
    // One publication for the whole list, so that playback never hears a preview half gone. A
    // preview note the user deleted meanwhile is simply not found.
    if (! previewIds.empty())
    {
        std::vector<Note> none;
        noteStore->replaceNotesById ({ previewIds.begin(), previewIds.end() }, none);
    }

    previewIds.clear();
}

void PianoRollEditor::replacePreviewNotes (std::vector<int>& previewIds, std::vector<Note> notes)
{
    // The old preview out and the new one in as one publication: playback hears one preview or
    // the next, never a mix or a half-built one. Every preview takes fresh ids, so an id the audio
    // thread or an undo entry still knows is never given to another note; they rise in the
    // dialog's order.
    if (! previewIds.empty() || ! notes.empty())
        noteStore->replaceNotesById ({ previewIds.begin(), previewIds.end() }, notes);

    previewIds.clear();

    for (const auto& note : notes)
        previewIds.push_back (note.id);

    selection.selectedNoteIds.clear();
    selection.selectedNoteIds.insert (previewIds.begin(), previewIds.end());

    if (! previewIds.empty())
        selection.focusNoteId = previewIds.front();

    repaintRoll();
}

void PianoRollEditor::restoreQuantizeOriginals()
{
    restoreSavedNotes (sessions.quantizeSavedNotes);
}

void PianoRollEditor::restoreGrooveOriginals()
{
    restoreSavedNotes (sessions.groove.savedNotes);
}

void PianoRollEditor::restoreSavedNotes (const std::vector<Note>& savedNotes)
{
    // One note per lock and snapshot; a note deleted meanwhile is skipped.
    for (const auto& saved : savedNotes)
        noteStore->replaceNote (saved.id, saved);
}

void PianoRollEditor::revertUndoAtOpening (std::vector<int>& previewIds)
{
    removePreviewNotes (previewIds);
    noteStore->undo();
}

std::set<int> PianoRollEditor::revertUndoAtOpening (std::vector<int>& previewIds, const std::vector<Note>& sources,
                                                    std::uint64_t storeVersion)
{
    std::set<int> sourceIds;

    for (const auto& source : sources)
        sourceIds.insert (source.id);

    const bool untouched = noteStore->getVersion() == storeVersion;
    removePreviewNotes (previewIds);

    if (sources.empty())
        return sourceIds;

    // Nothing touched the store since the session's own last change: its entry is the newest.
    if (untouched)
    {
        noteStore->undo();
        return sourceIds;
    }

    // The dialogs are not modal: an edit made meanwhile may have recorded an entry of its own, and
    // undoing blindly would pop that one, bring old previews back and lose the sources. Every entry
    // recorded after the opening holds a sketch without the sources, so an undo that does not
    // bring them back popped another edit's entry, which the redo puts back.
    if (noteStore->canUndo())
    {
        noteStore->undo();

        if (noteStore->findNote (sources.front().id) != nullptr)
            return sourceIds;

        noteStore->redo();
    }

    sourceIds.clear();

    for (const auto& source : sources)
        sourceIds.insert (noteStore->addNoteWithData (source));

    return sourceIds;
}

bool PianoRollEditor::mayOpenTransformDialog (TransformDialogKind kind) const noexcept
{
    // A dialog without a painter would be an unseen window taking the presses and keys meant for
    // the notes.
    switch (kind)
    {
        case TransformDialogKind::groove:
            return GrooveDialog::isPainted() || sessions.openUnpaintedDialogs;
        case TransformDialogKind::unison:
        case TransformDialogKind::strum:
        case TransformDialogKind::ramp:
        case TransformDialogKind::arpeggiator:
        case TransformDialogKind::quantize:
        case TransformDialogKind::tuning:
        case TransformDialogKind::chop:
        case TransformDialogKind::lfo:
            break;
    }

    return true;
}
