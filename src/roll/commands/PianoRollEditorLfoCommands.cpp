#include "roll/view/PianoRollEditor.h"

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"

// Keeping a note's pitch LFOs on its curve after its points were edited.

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
