#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::showNoteContextMenu()
{
    // The menu's items come with the note menu; the request it answers is marked as opened.
    noteMenuRequest.open = true;
}
