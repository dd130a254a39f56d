#include "roll/view/PianoRollEditor.h"

// Hover and the keys. The press, drag, release and double-click live in their own files
// (PianoRollEditorPress, Drag, Release, DoubleClick); the handlers here set the hover members the
// painters read and start the tick (startTick) for what it drives.

void PianoRollEditor::mouseMove (const juce::MouseEvent&) {}
bool PianoRollEditor::keyPressed (const juce::KeyPress&) { return false; }
bool PianoRollEditor::keyStateChanged (bool) { return false; }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}
void PianoRollEditor::focusLost (FocusChangeType) {}
