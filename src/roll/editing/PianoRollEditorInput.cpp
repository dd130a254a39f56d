#include "roll/view/PianoRollEditor.h"

// Hover. The press, drag, release and double-click live in their own files (PianoRollEditorPress,
// Drag, Release, DoubleClick), the keys in keys/; the handlers here set the hover members the
// painters read and start the tick (startTick) for what it drives.

void PianoRollEditor::mouseMove (const juce::MouseEvent&) {}
