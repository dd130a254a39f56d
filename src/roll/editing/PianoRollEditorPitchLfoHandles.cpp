#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Pitch LFOs on the notes: the handles of the active LFO, the LFO menu, the add-LFO buttons
// beside a pitch selection, badges and envelope lines, and the releases of their gestures.

PianoRollEditor::PressOutcome PianoRollEditor::pressActivePitchLfo (const RollPress&) { return PressOutcome::passed; }

bool PianoRollEditor::pressPitchLfoMenu (const RollPress&)         { return false; }
bool PianoRollEditor::pressLfoBadgeOrEnvelope (const RollPress&)   { return false; }
bool PianoRollEditor::pressPitchLfoBody (const RollPress&)         { return false; }

bool PianoRollEditor::releasePitchLfoGestures (const RollPress&)   { return false; }
