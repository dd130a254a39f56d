// Openers the note and point menus reach whose commands are not built yet: each call is counted
// in commandRequests, so that the menus' wiring shows.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::saveSelectionAsPattern() { ++commandRequests.saveAsPattern; }
