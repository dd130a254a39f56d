#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/panels/theme/ThemePanelInput.h"

// The release ends whatever the press started and the drag continued: it commits what only a
// release commits, ends the auditions, clears the gesture state and the cursor, and finally keeps
// linked copies in step with the focused note. Most steps end the chain when their gesture was
// active; the note tools' tail runs its steps one after another.

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    runReleaseChain (RollPress::fromEvent (e));
    syncLinkedCopies();
}

void PianoRollEditor::runReleaseChain (const RollPress& press)
{
    // Under the Export panel a release only ends its drag-out.
    if (panels.exportPanelOpen)
    {
        releaseMidiDragOut();
        return;
    }

    if (releaseBindingScrollbar (press))
        return;

    // The navigator's drag ends; its press swallowed the release already.
    navigatorMouseUp();

    releaseSegmentPreHit (press);

    // A press the navigator dock took has nothing more to release.
    const bool swallowed = std::any_of (noteGestures.releaseSwallow.begin(), noteGestures.releaseSwallow.end(),
                                        [] (bool flag) { return flag; });
    noteGestures.releaseSwallow.fill (false);

    if (swallowed)
        return;

    if (releaseScanTraceStroke (press) || releaseMergeDrag (press) || ThemePanelInput::release (*this)
        || NoteDesignPanelInput::release (*this) || ScanPanelInput::release (*this))
        return;

    releaseMidiDragOut();

    if (releasePitchLfoGestures (press) || releasePanelDrags (press) || releaseExpressionPanelGestures (press))
        return;

    // The note tools' tail.
    const bool noteGestureRan = noteGestures.noteMoveActive || gestures.pointDragActive || noteGestures.resizeActive
                             || selectionEdit.groupMove || camera.cameraPointIndex >= 0;

    releaseAuditions();
    releaseLanePointDrag();
    releasePanelPressFlags (press);
    releaseStampAndPerform (press);
    releasePanelSliders (press);
    releaseNewNote();
    releaseToolCursor (noteGestureRan);

    if (releaseBrushStroke (press))
        return;

    releaseCameraPoint();

    if (releaseLaneDrags (press))
        return;

    releaseGroupMoveAndTransforms();

    if (releaseGhostPainting (press) || releaseContextMenus (press) || releaseRulerAndErase (press)
        || releaseCutLine (press))
        return;

    releaseNoteToolClicks (press);
}

void PianoRollEditor::releaseSegmentPreHit (const RollPress& press)
{
    const int noteId = selection.hoverSegmentNoteId;
    const int index = selection.hoverSegmentIndex;
    selection.hoverSegmentNoteId = -1;
    selection.hoverSegmentIndex = -1;

    // A box's grip pressed on a segment scaled the selection: the segment is not picked as well.
    if (noteId < 0 || press.shift() || noteGestures.pointClickNoteId >= 0 || selectionEdit.selectionBoxTransform
        || selectionEdit.pointBoxTransform)
        return;

    // A click on a curve segment selects it with its two points.
    selection.focusNoteId = noteId;
    selection.selectedPoints.clear();
    selection.selectedPoints.insert (noteId, index);
    selection.selectedPoints.insert (noteId, index + 1);
    selection.selectedSegments = { { noteId, index } };
}

void PianoRollEditor::releaseAuditions()
{
    const bool otherSounded = releaseKeyboardAndSelectionAuditions();
    const bool pressedSounded = noteGestures.auditionNote >= 0;

    endPressAudition();
    selection.auditionPitchA = -1;

    // Silence the channel for good, unless a point was dragged while the sketch played: the
    // played notes would stop with it.
    const bool silence = otherSounded || (pressedSounded && ! noteGestures.pointDragDuringPlayback);

    if (processor != nullptr && silence)
    {
        processor->pushPreviewMidi (juce::MidiMessage::allSoundOff (16));
        processor->pushPreviewMidi (juce::MidiMessage::allNotesOff (16));
    }
}

void PianoRollEditor::releaseToolCursor (bool noteGestureRan)
{
    if (noteGestureRan)
        setMouseCursor (getToolCursor());
}

void PianoRollEditor::releaseNoteToolClicks (const RollPress& press)
{
    if (noteGestures.pointClickNoteId >= 0)
        releasePointClick (press);

    if (releaseBoxSelection (press) || releaseViewPan (press))
        return;

    releaseExtensionClick (press);
    releaseSegmentClick (press);
    releaseRulerRange (press);
    releaseHandleClick (press);
    releaseSegmentBend();
    releaseCameraHandle();
    releaseNoteMove();
    releaseResize (press);
    releaseExpressionErase();
    releasePointDrag();
    releaseCommonReset();
    releaseCurvedBodyPress (press);
}

void PianoRollEditor::releaseCommonReset()
{
    gestures.pointDragActive = false;
    gestures.dragPointIndex = -1;
    noteGestures.pointDragDuringPlayback = false;
    noteGestures.groupPressNotes.clear();
    noteGestures.groupPressPoints.clear();

    noteGestures.resizeActive = false;
    noteGestures.resizeStart = false;
    noteGestures.resizeNoteId = -1;

    noteGestures.noteMoveActive = false;
    noteGestures.movingNoteId = -1;
    noteGestures.movePressNotes.clear();
    noteGestures.fineResidue = 0.0;

    clearEditGesture();
    repaintRoll();
}
