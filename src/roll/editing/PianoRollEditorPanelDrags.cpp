#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Drags that are not note edits: the key-binding list's scrollbar (with the sheet, in
// keys/PianoRollEditorShortcutSheet.cpp), the Recording settings panel's sliders and title bar, a
// new pitch LFO's depth, the keyboard column's width, the camera path's points and handles; and
// their releases.

bool PianoRollEditor::dragPanelSliders (const RollPress& press)
{
    return dragBindingScrollbar (press);
}

bool PianoRollEditor::dragLfoDepthOrKeyboardWidth (const RollPress&) { return false; }
bool PianoRollEditor::dragCameraPoint (const RollPress&)             { return false; }
bool PianoRollEditor::dragCameraHandle (const RollPress&)            { return false; }

bool PianoRollEditor::releasePanelDrags (const RollPress&)           { return false; }
void PianoRollEditor::releasePanelPressFlags (const RollPress&)      {}
void PianoRollEditor::releasePanelSliders (const RollPress&)         {}
void PianoRollEditor::releaseCameraPoint()                           {}
void PianoRollEditor::releaseMidiDragOut()                           {}

void PianoRollEditor::releaseCameraHandle()
{
    if (! camera.cameraHandleActive)
        return;

    camera.cameraHandleActive = false;
    camera.cameraHandlePoint = -1;
    camera.cameraHandleWait = false;
    repaintRoll();
}
