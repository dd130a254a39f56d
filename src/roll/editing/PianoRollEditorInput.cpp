#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Hover and the keys. The press, drag, release and double-click live in their own files
// (PianoRollEditorPress, Drag, Release, DoubleClick); the handlers here set the hover members the
// painters read and start the tick (startTick) for what it drives.

void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto move = RollPress::fromEvent (e);

    // Whatever claims the pointer writes the hint line's canvas text anew.
    hints.toolHoverHintText.clear();

    // The zones before the tools' own (overlays, panels, strips) come with their areas. The Pencil
    // and the Camera look at the EXPRESSION panel before the canvas.
    if (tools.currentTool == RollToolState::pencilTool || tools.currentTool == RollToolState::cameraTool)
        hoverExpressionPanel (move);
}
bool PianoRollEditor::keyPressed (const juce::KeyPress&) { return false; }
bool PianoRollEditor::keyStateChanged (bool) { return false; }
void PianoRollEditor::modifierKeysChanged (const juce::ModifierKeys&) {}
void PianoRollEditor::focusLost (FocusChangeType) {}
