/*
 * Empty bodies for a group of the editor's handlers: the void ones do nothing, the presses answer
 * passed or false, and the drags answer false. None reads its arguments or changes the editor's
 * state, so calls may come in any order.
 */
#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

void PianoRollEditor::showPointContextMenu (int, int, float, float) {}
void PianoRollEditor::openHeldContextMenus() {}
void PianoRollEditor::handleLongPress() {}
void PianoRollEditor::openCustomNoteSettings (int, float, float) {}
void PianoRollEditor::zoomX (float) {}
void PianoRollEditor::zoomY (float) {}
void PianoRollEditor::rebasePanStep (float, float) {}
void PianoRollEditor::showZoomCursor (bool) {}
// Has to be passed: handled and handledQuietly are the answers pressSelectionActionBar gives for a
// press it has taken.
PianoRollEditor::PressOutcome PianoRollEditor::pressMiddleButton (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressGhostPaint (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressToolButtons (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressRuler (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressKeyboardColumn (const RollPress&) { return PressOutcome::passed; }
bool PianoRollEditor::pressCueMarker (const RollPress&) { return false; }
// False is also what dragBoxSelection returns while no box is active; true there means the drag
// was used.
bool PianoRollEditor::dragAroundGrid (const RollPress&) { return false; }
bool PianoRollEditor::dragRuler (const RollPress&) { return false; }
bool PianoRollEditor::dragViewPan (const RollPress&) { return false; }
bool PianoRollEditor::dragGhostPaint (const RollPress&) { return false; }
bool PianoRollEditor::dragRightErase (const RollPress&) { return false; }
// Queues no MIDI and leaves noteGestures.auditionNote alone, so a sounding press audition goes on
// unchanged.
void PianoRollEditor::sendKeyPreview (int) {}
