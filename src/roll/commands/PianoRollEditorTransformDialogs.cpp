#include "roll/view/PianoRollEditor.h"

// The transform dialogs the roll's presses open over a range of pitch points. The dialogs
// themselves are not opened from here yet: each request is kept, so that what the press asked for
// is known.

void PianoRollEditor::openLfoDialog (int noteId, int firstPoint, int lastPoint)
{
    lastLfoDialogOpening = { noteId, firstPoint, lastPoint, lastLfoDialogOpening.count + 1 };
}

void PianoRollEditor::openChopDialog (int firstPoint, int lastPoint)
{
    lastChopDialogOpening = { selection.focusNoteId, firstPoint, lastPoint, lastChopDialogOpening.count + 1 };
}
