#include "roll/view/PianoRollEditor.h"

// Mouse and keyboard editing of the roll. The handlers set the selection, hover, press and drag
// members that the painters read, test the hit rectangles the painters stored in the last frame,
// and start the tick (startTick) for gestures it drives.

void PianoRollEditor::mouseMove (const juce::MouseEvent&) {}
void PianoRollEditor::mouseExit (const juce::MouseEvent&) {}
void PianoRollEditor::mouseDown (const juce::MouseEvent&) {}
void PianoRollEditor::mouseDrag (const juce::MouseEvent&) {}
void PianoRollEditor::mouseUp (const juce::MouseEvent&) {}
void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent&) {}
void PianoRollEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void PianoRollEditor::mouseMagnify (const juce::MouseEvent&, float) {}
bool PianoRollEditor::keyPressed (const juce::KeyPress&) { return false; }
bool PianoRollEditor::keyStateChanged (bool) { return false; }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}
void PianoRollEditor::focusLost (FocusChangeType) {}
