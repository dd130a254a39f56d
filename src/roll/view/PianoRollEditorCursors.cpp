#include "roll/view/PianoRollEditor.h"

#include "ui/foundation/ThemeStore.h"

// The tool cursors and pictures come with their artwork; until then the roll shows the framework's
// normal cursor for every tool, as it does for any picture that does not decode.

void PianoRollEditor::buildToolPictures()
{
    rebuildToolCursors();
    setMouseCursor (cursors.pencilCursor);
}

void PianoRollEditor::rebuildToolCursors()
{
    cursors.cursorColour = ThemeStore::get().getNoteColour().getARGB();
}
