#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::loadCustomChords()
{
    // "custom_chords.json" is read with the stamp tool's chord library; a missing or unreadable
    // file leaves the list empty, as it is here.
    customChords.clear();
}
