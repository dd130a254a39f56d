#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Presses on the strips around the grid: the top strip, the playback-mode box, the EXPRESSION
// panel's resize edge (the panel itself is editing/panel/'s), and the lower areas (middle-button
// gestures, the tool buttons, the ruler, the keyboard column); with their drags' releases.

PianoRollEditor::PressOutcome PianoRollEditor::pressTopStrip (const RollPress&)             { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressPlaybackModeBox (const RollPress&)      { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionResizeEdge (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressLowerAreas (const RollPress&)           { return PressOutcome::passed; }

bool PianoRollEditor::releaseRulerAndErase (const RollPress&)                               { return false; }
void PianoRollEditor::releaseRulerRange (const RollPress&)                                  {}
bool PianoRollEditor::releaseViewPan (const RollPress&)                                     { return false; }
