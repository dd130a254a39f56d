#include "roll/view/PianoRollEditor.h"

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

// Keeping a note's pitch LFOs on its curve after its points were edited, and the open LFO dialog
// on its note while the note changes under it.

void PianoRollEditor::reanchorNoteLfos (int noteId)
{
    const Note* note = noteStore->findNote (noteId);

    if (note == nullptr || note->pitchLfos.empty())
        return;

    // The store already moved every LFO's span onto its anchor points; the waves are drawn anew
    // over the moved spans. The LFO the open dialog edits is the dialog's to render.
    const auto lfos = note->pitchLfos;

    noteStore->beginBatch();

    for (size_t i = 0; i < lfos.size(); ++i)
    {
        if (noteId == selection.lfoDialogNoteId && static_cast<int> (i) == selection.lfoDialogLfoIndex)
            continue;

        noteStore->setPitchLfoGeneratedPoints (noteId, static_cast<int> (i), renderCurveLfo (lfos[i]));
    }

    noteStore->endBatch();
}

void PianoRollEditor::finishPointDrag (int noteId)
{
    reanchorNoteLfos (noteId);

    // Re-anchoring publishes only when the note has LFOs; the edit is published either way.
    {
        const std::lock_guard<std::mutex> lock (noteStore->mutex);
        noteStore->publishSnapshot();
    }

    syncNoteCache();
}

void PianoRollEditor::rescaleLfoDialogForNote (int noteId, double newLength)
{
    auto* dialog = getLfoDialogOpenOn (noteId);

    if (dialog == nullptr)
        return;

    const double oldLength = dialog->noteBeats;

    if (! (oldLength > 1e-9) || ! (newLength > 1e-9))
        return;

    // The note's curve keeps its beats while the note grows or shrinks, so the dialog's note
    // times shrink or grow by the inverse.
    const double factor = oldLength / newLength;

    for (auto& p : dialog->workingCurve)
        p.time *= factor;

    dialog->noteBeats = newLength;
    dialog->setRange (dialog->t0 * factor, dialog->p0, dialog->t1 * factor, dialog->p1);
}

void PianoRollEditor::updateLfoPreview()
{
    if (auto* dialog = getOpenLfoDialog())
        dialog->refreshPreview();
}

void PianoRollEditor::showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<int> screenPosition)
{
    // The menu's items come with the LFO menus; the request it answers is marked as opened.
    pitchLfoMenuRequest = { noteId, lfoIndex, screenPosition, true };
}

void PianoRollEditor::openLfoDialog (int noteId, int firstPoint, int lastPoint)
{
    // The dialog itself comes with the LFO generator; the request it answers is marked as opened.
    lfoDialogRequest = { noteId, firstPoint, lastPoint, -1, true };
}
