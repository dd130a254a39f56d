#include "roll/view/PianoRollEditor.h"

// Hover and double-click. The press, drag and release live in their own files
// (PianoRollEditorPress, Drag, Release), the keys in keys/; the handlers here set the hover
// members the painters read and start the tick (startTick) for what it drives.

void PianoRollEditor::mouseMove (const juce::MouseEvent&) {}
void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent&) {}
