#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "roll/panels/link/LinkPanelInput.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/panels/theme/ThemePanelInput.h"

// Every drag event continues the gesture the press armed. The common steps come first; then the
// panels', lanes' and tools' gestures; then the note tools' drags in a fixed order. A drag with
// no gesture armed does nothing.

void PianoRollEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto press = RollPress::fromEvent (e);

    // The Export panel's drag-out; no other drag runs under the panel. Then the Link panel's
    // merge and move, the Design, Note Design and Scan panels' sliders, and the navigator's drags.
    if (dragExportPanel (press) || LinkPanelInput::drag (*this, press) || ThemePanelInput::drag (*this, press)
        || NoteDesignPanelInput::drag (*this, press) || ScanPanelInput::drag (*this, press) || navigatorMouseDrag (press))
        return;

    // A click that inserts a point stops being a click once the pointer wanders off.
    if (noteGestures.pointClickNoteId >= 0
        && (std::abs (press.x - noteGestures.pointClickX) > 4.0f || std::abs (press.y - noteGestures.pointClickY) > 4.0f))
        noteGestures.pointClickNoteId = -1;

    if (dragPanelSliders (press))
        return;

    followLinkedCopies();

    if (dragLfoDepthOrKeyboardWidth (press))
        return;

    for (auto step : { &PianoRollEditor::dragPitchLfoHandles, &PianoRollEditor::dragLanePoint,
                       &PianoRollEditor::dragExpressionPanel, &PianoRollEditor::dragPanelAndToolGestures,
                       &PianoRollEditor::dragAroundGrid,
                       &PianoRollEditor::dragSelectionGestures,
                       &PianoRollEditor::dragBoxSelection,
                       &PianoRollEditor::dragNewNote,
                       &PianoRollEditor::dragCameraPoint, &PianoRollEditor::dragCutLine,
                       &PianoRollEditor::dragCameraHandle, &PianoRollEditor::dragSegmentBend,
                       &PianoRollEditor::dragBezierHandle, &PianoRollEditor::dragResize,
                       &PianoRollEditor::dragNoteMove, &PianoRollEditor::dragPitchPoint })
        if ((this->*step) (press))
            return;
}

void PianoRollEditor::followLinkedCopies()
{
    // The copies trail the edit by one event; the release brings them level.
    const int kind = gestures.editGestureKind;

    if (selection.focusNoteId < 0 || (kind != 2 && kind != 3 && kind != 5 && kind != 7))
        return;

    if (const auto* focused = findCachedNote (selection.focusNoteId); focused != nullptr && focused->linkGroup > 0)
    {
        noteStore->propagateToLinkGroup (focused->id);
        syncNoteCache();
    }
}
