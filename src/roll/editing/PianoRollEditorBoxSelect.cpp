#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Selecting notes or pitch points in a box, moving the selection as a group with its transform
// box, and the Cut tool's slice line.

bool PianoRollEditor::pressBoxSelectOnEmptyGrid (const RollPress&) { return false; }
bool PianoRollEditor::pressPointBoxGrips (const RollPress&)        { return false; }
bool PianoRollEditor::pressPointToolEmptyGrid (const RollPress&)   { return false; }
bool PianoRollEditor::dragCutLine (const RollPress&)               { return false; }
bool PianoRollEditor::releaseBoxSelection (const RollPress&)       { return false; }
void PianoRollEditor::releaseGroupMoveAndTransforms()              {}
