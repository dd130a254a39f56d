#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Bezier handles and curve segments: grabbing a handle (broken or mirrored), pulling handles out
// of a point, bending a segment towards the pointer, straightening it by a double press, and the
// clicks that reset handles or select segments.

bool PianoRollEditor::pressBezierHandle (const RollPress&)                            { return false; }
bool PianoRollEditor::pressAltOnPointOrSegment (const RollPress&)                     { return false; }
bool PianoRollEditor::pressCurveSegmentWithPencil (const RollPress&)                  { return false; }
bool PianoRollEditor::pressBrokenHandle (const RollPress&)                    { return false; }
bool PianoRollEditor::pressPointToolHandle (const RollPress&)                         { return false; }
bool PianoRollEditor::pressPointToolAltOnPoint (const RollPress&, NoteIndexHit)       { return false; }
bool PianoRollEditor::pressPointToolSegment (const RollPress&, NoteIndexHit)          { return false; }
bool PianoRollEditor::dragSegmentBend (const RollPress&)                              { return false; }
bool PianoRollEditor::dragBezierHandle (const RollPress&)                             { return false; }
void PianoRollEditor::releaseHandleClick (const RollPress&)                           {}

void PianoRollEditor::releaseSegmentClick (const RollPress&)
{
    noteGestures.pendingSegmentNoteId = -1;
    noteGestures.pendingSegmentIndex = -1;
}

void PianoRollEditor::releaseSegmentBend()
{
    if (! gestures.segmentBendActive)
        return;

    gestures.segmentBendActive = false;
    gestures.segmentBendNoteId = -1;
    gestures.segmentBendIndex = -1;
    clearEditGesture();
    repaintRoll();
}
