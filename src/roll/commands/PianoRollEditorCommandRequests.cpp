// The commands the strip, the grid menu and the action bar start whose dialogs belong to other
// concerns and are not built yet: each request is counted, and the dialogs take them over from
// here.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::openRampDialog()         { ++commandRequests.ramp; }
void PianoRollEditor::openStrumDialog()        { ++commandRequests.strum; }
void PianoRollEditor::flipSelectionHorizontal() { commandRequests.flips << "h"; }
void PianoRollEditor::flipSelectionVertical()   { commandRequests.flips << "v"; }
void PianoRollEditor::openGrooveDialog()       { ++commandRequests.groove; }
void PianoRollEditor::toggleMidiTriggerDialog() { ++commandRequests.midiTriggersToggles; }
