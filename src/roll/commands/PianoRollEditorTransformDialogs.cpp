#include "roll/view/PianoRollEditor.h"

// The Chop dialog the roll's presses open over a range of pitch points. The dialog itself is not
// opened from here yet: each request is kept, so that what the press asked for is known.

void PianoRollEditor::openChopDialog (int firstPoint, int lastPoint)
{
    lastChopDialogOpening = { selection.focusNoteId, firstPoint, lastPoint, lastChopDialogOpening.count + 1 };
}
