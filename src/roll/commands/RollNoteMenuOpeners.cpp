// Openers the note and point menus reach whose commands are not built yet: each call is counted
// in commandRequests, with what Set Pitch was opened on, so that the menus' wiring shows.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::openTunePointsDialog()   { ++commandRequests.tunePoints; }
void PianoRollEditor::saveSelectionAsPattern() { ++commandRequests.saveAsPattern; }

void PianoRollEditor::openSetPitchPanel (const std::set<std::pair<int, int>>& points, const std::set<int>& notes)
{
    ++commandRequests.setPitchPanel;
    commandRequests.setPitchPoints = points;
    commandRequests.setPitchNotes = notes;
}
