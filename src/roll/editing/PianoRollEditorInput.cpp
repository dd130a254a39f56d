#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// The keys. Hover lives in hover/ (PianoRollEditorHover and the files beside it); the press,
// drag, release and double-click in their own files (PianoRollEditorPress, Drag, Release,
// DoubleClick).

bool PianoRollEditor::keyPressed (const juce::KeyPress&) { return false; }
bool PianoRollEditor::keyStateChanged (bool) { return false; }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}
void PianoRollEditor::focusLost (FocusChangeType) {}
