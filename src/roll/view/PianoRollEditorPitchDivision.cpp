/*
 * Moves every stored note onto the active pitch division as one undo step and one batch.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <cmath>

void PianoRollEditor::conformNotesToPitchDivision()
{
    noteStore->pushUndo();
    noteStore->beginBatch();

    for (const auto& note : noteStore->copyNotes())
    {
        const double exact = snapPitchToDivision (note.getExactPitch());
        const int row = juce::jlimit (0, 127, static_cast<int> (std::llround (exact)));
        // A snapped pitch of 60.5 becomes row 61 with micro pitch -0.5.
        noteStore->moveNote (note.id, row, note.startBeat);
        noteStore->setMicroPitch (note.id, exact - row);
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}
