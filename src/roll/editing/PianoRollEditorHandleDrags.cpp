#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <cmath>

// Bezier handles and curve segments: grabbing a handle (broken or mirrored), pulling handles out
// of a point, bending a segment towards the pointer, straightening it by a double press, and the
// clicks that reset handles or select segments.
//
// A handle's offsets are relative to its point: x in fractions of the note's length, y in
// semitones. Broken handles move on their own; unbroken ones stay mirrored through the point.

namespace
{
/** Two presses on a segment closer than this in time and space straighten it. */
constexpr juce::uint32 kSegmentDoublePressMs = 400;
constexpr float kSegmentDoublePressPx = 20.0f;
/** A press on a segment becomes a bend once the pointer is further than this from it; a handle
    drag whose side is open chooses its side from this distance on. */
constexpr float kBendStartPx = 4.0f;
constexpr float kHandleSideChoicePx = 4.0f;
/** A release this close to the press is a click on the handle. */
constexpr float kHandleClickPx = 4.0f;
/** The bend's control points keep this share of the segment away from its ends. */
constexpr double kBendEdgeShare = 0.05;
float distanceBetween (float x0, float y0, float x1, float y1) noexcept
{
    return std::hypot (x1 - x0, y1 - y0);
}

bool isValidPoint (const Note& note, int index) noexcept
{
    return index >= 0 && index < static_cast<int> (note.pitchPoints.size());
}
} // namespace

//==================================================================================================
// Hit tests the presses share.

PianoRollEditor::NoteIndexHit PianoRollEditor::findBezierHandleAt (float x, float y, bool& isInHandle) const noexcept
{
    for (const auto& note : noteCache)
        if (const int index = hitTestNotePoint (note.id, x, y, isInHandle); index >= 0)
            return { note.id, index };

    return {};
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findAnySegmentAt (float x, float y) const noexcept
{
    const auto segment = findCurveSegmentAt (x, y);
    return segment.isHit() ? segment : findBaseSegmentUnderLfoAt (x, y);
}

//==================================================================================================
// Presses of the shared note press.

bool PianoRollEditor::pressBezierHandle (const RollPress& press)
{
    bool isIn = false;
    const auto handle = findBezierHandleAt (press.x, press.y, isIn);

    if (! handle.isHit())
        return false;

    // On a point the Pencil takes the point; Alt reaches the handle under it and frees it from
    // its partner first.
    if (! press.alt() && findPitchPointAt (press.x, press.y).isHit())
        return false;

    startHandleDrag (press, handle, isIn, false, press.alt());
    return true;
}

bool PianoRollEditor::pressAltOnPointOrSegment (const RollPress& press)
{
    if (! press.alt() || tools.toolSubState != kPitchLayer)
        return false;

    if (const auto point = findPitchPointAt (press.x, press.y); point.isHit())
    {
        selection.focusNoteId = point.noteId;
        selection.selectedPoints.clear();
        selection.selectedPoints.insert (point.noteId, point.index);
        selection.selectedSegments.clear();

        // The first pixels of the drag choose the side the new symmetric handles come out on.
        startHandleDrag (press, point, false, true, false);
        return true;
    }

    const auto segment = findAnySegmentAt (press.x, press.y);

    if (! segment.isHit())
        return false;

    startSegmentBendAtPress (press, segment);
    return true;
}

bool PianoRollEditor::pressCurveSegmentWithPencil (const RollPress& press)
{
    if (tools.currentTool != RollToolState::pencilTool || press.alt() || tools.toolSubState != kPitchLayer
        || ! press.left())
        return false;

    const auto segment = findAnySegmentAt (press.x, press.y);

    if (! segment.isHit() || findPitchPointAt (press.x, press.y).isHit())
        return false;

    // A press on a selected segment drags the selected points with it.
    if (isSegmentSelected (segment.noteId, segment.index) && ! press.shift())
    {
        startSelectedPointsDrag (press, segment.noteId, segment.index);
        return true;
    }

    // Otherwise the drag decides: a note move, a resize or (after 4 px, with nothing else
    // running) a bend; a click selects the segment at the release.
    noteGestures.pendingSegmentNoteId = segment.noteId;
    noteGestures.pendingSegmentIndex = segment.index;
    noteGestures.pendingSegmentPressX = press.x;
    noteGestures.pendingSegmentPressY = press.y;

    if (! press.shift())
    {
        selection.focusNoteId = segment.noteId;
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        selectSegmentWithPoints (segment);
    }

    return false;
}

bool PianoRollEditor::pressBrokenHandle (const RollPress& press)
{
    bool isIn = false;
    const auto handle = findBezierHandleAt (press.x, press.y, isIn);

    if (! handle.isHit())
        return false;

    startHandleDrag (press, handle, isIn, false, true);
    return true;
}

void PianoRollEditor::startHandleDrag (const RollPress& press, NoteIndexHit point, bool isInHandle, bool sideOpen,
                                       bool breakHandles)
{
    noteStore->pushUndo();
    selection.focusNoteId = point.noteId;

    if (breakHandles)
        noteStore->setPitchPointBroken (point.noteId, point.index, true);

    auto& g = noteGestures;
    g.handleDragActive = true;
    g.handleNoteId = point.noteId;
    g.handlePointIndex = point.index;
    g.handleIsIn = isInHandle;
    g.handleSideOpen = sideOpen;
    g.handlePressX = press.x;
    g.handlePressY = press.y;
    setEditGesture (5);
}

void PianoRollEditor::startSegmentBendAtPress (const RollPress& press, NoteIndexHit segment)
{
    auto& g = noteGestures;
    g.lastSegmentClickTime = clocks.getMillisecondCounter();
    g.lastSegmentClickX = press.x;
    g.lastSegmentClickY = press.y;

    // Released where it was pressed, the bend is a click that puts a point there.
    g.pointClickNoteId = segment.noteId;
    g.pointClickX = press.x;
    g.pointClickY = press.y;

    beginSegmentBend (segment, press.x, press.y, press.shift());
}

void PianoRollEditor::beginSegmentBend (NoteIndexHit segment, float pressX, float pressY, bool addToSelection)
{
    noteStore->pushUndo();
    gestures.segmentBendActive = true;
    gestures.segmentBendNoteId = segment.noteId;
    gestures.segmentBendIndex = segment.index;
    noteGestures.bendPressX = pressX;
    noteGestures.bendPressY = pressY;
    setEditGesture (5);

    if (! addToSelection)
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    selectSegmentWithPoints (segment);

    // The bend pulls each point's handle on the segment's side only.
    noteStore->setPitchPointBroken (segment.noteId, segment.index, true);
    noteStore->setPitchPointBroken (segment.noteId, segment.index + 1, true);
    syncNoteCache();
}

void PianoRollEditor::selectSegmentWithPoints (NoteIndexHit segment)
{
    selection.selectedSegments.insert ({ segment.noteId, segment.index });
    selection.selectedPoints.insert (segment.noteId, segment.index);
    selection.selectedPoints.insert (segment.noteId, segment.index + 1);
}

//==================================================================================================
// Presses of the Point tool.

bool PianoRollEditor::pressPointToolAltOnPoint (const RollPress& press, NoteIndexHit point)
{
    const auto* note = findCachedNote (point.noteId);

    if (note == nullptr || ! isValidPoint (*note, point.index))
        return false;

    const bool hasHandles = note->pitchPoints[(size_t) point.index].hasHandles();

    // Alt on a curved point makes it a corner again.
    if (press.alt() && hasHandles)
    {
        noteStore->pushUndo();
        noteStore->clearPitchPointHandles (point.noteId, point.index);
        syncNoteCache();
        return true;
    }

    // A corner point waits for the first pixels of the drag to choose the side its new symmetric
    // handles come out on.
    startHandleDrag (press, point, false, ! hasHandles, false);
    return true;
}

bool PianoRollEditor::pressPointToolSegment (const RollPress& press, NoteIndexHit segment)
{
    auto& g = noteGestures;
    const auto now = clocks.getMillisecondCounter();

    if (g.lastSegmentClickTime != 0 && now - g.lastSegmentClickTime < kSegmentDoublePressMs
        && distanceBetween (press.x, press.y, g.lastSegmentClickX, g.lastSegmentClickY) < kSegmentDoublePressPx)
    {
        // The double press straightens the segment; a third press starts a new count.
        noteStore->pushUndo();
        noteStore->beginBatch();
        noteStore->setPitchPointHandle (segment.noteId, segment.index, false, 0.0, 0.0);
        noteStore->setPitchPointHandle (segment.noteId, segment.index + 1, true, 0.0, 0.0);
        noteStore->endBatch();
        syncNoteCache();
        reanchorNoteLfos (segment.noteId);
        g.lastSegmentClickTime = 0;
        return true;
    }

    g.lastSegmentClickTime = now;
    g.lastSegmentClickX = press.x;
    g.lastSegmentClickY = press.y;

    if (press.alt())
    {
        startSegmentBendAtPress (press, segment);
        return true;
    }

    g.pendingSegmentNoteId = segment.noteId;
    g.pendingSegmentIndex = segment.index;
    g.pendingSegmentPressX = press.x;
    g.pendingSegmentPressY = press.y;
    return true;
}

//==================================================================================================
// Drags.

bool PianoRollEditor::dragSegmentBend (const RollPress& press)
{
    auto& g = noteGestures;

    if (! gestures.segmentBendActive)
    {
        if (g.pendingSegmentNoteId < 0)
            return false;

        // Another gesture took the press: the segment was only where it happened.
        if (g.noteMoveActive || gestures.pointDragActive || g.resizeActive || g.handleDragActive
            || gestures.marqueeActive || expressionPanel.isAnyDragActive())
        {
            g.pendingSegmentNoteId = -1;
            g.pendingSegmentIndex = -1;
            return false;
        }

        if (distanceBetween (press.x, press.y, g.pendingSegmentPressX, g.pendingSegmentPressY) <= kBendStartPx)
            return true;

        const NoteIndexHit segment { g.pendingSegmentNoteId, g.pendingSegmentIndex };
        g.pendingSegmentNoteId = -1;
        g.pendingSegmentIndex = -1;

        // With Shift and points already chosen, dragging over a segment adds it to the choice.
        if (press.shift() && selection.selectedPoints.size() > 1)
        {
            selectSegmentWithPoints (segment);
            selection.selectedNoteIds.insert (segment.noteId);
            repaintRoll();
            return true;
        }

        beginSegmentBend (segment, g.pendingSegmentPressX, g.pendingSegmentPressY, press.shift());
    }

    const int noteId = gestures.segmentBendNoteId;
    const int a = gestures.segmentBendIndex;
    const auto* found = findCachedNote (noteId);

    if (found == nullptr || a < 0 || a + 1 >= static_cast<int> (found->pitchPoints.size()))
        return true;

    // An origin point follows the curve; once bent it holds the value it showed.
    bool wroteOrigin = false;

    for (const int i : { a, a + 1 })
        if (const auto& p = found->pitchPoints[(size_t) i]; p.isOrigin)
        {
            noteStore->setPitchPointValue (noteId, i, evalPitchCurve (found->pitchPoints, p.time));
            wroteOrigin = true;
        }

    if (wroteOrigin)
        syncNoteCache();

    // A copy: the edits below resync the cache.
    const Note note = *findCachedNote (noteId);
    const auto& pointA = note.pitchPoints[(size_t) a];
    const auto& pointB = note.pitchPoints[(size_t) a + 1];
    const double dt = pointB.time - pointA.time;

    if (dt < 0.001)
        return true;

    // Both control points aim at the pointer, never closer than 5 % of the segment to its ends.
    const double length = std::max (note.lengthBeats, Note::kMinCurveLength);
    const double f = juce::jlimit (kBendEdgeShare, 1.0 - kBendEdgeShare,
                                   ((xToBeat (press.x) - note.startBeat) / length - pointA.time) / dt);
    const float centreLine = pitchToYFractional (note.getExactPitch()) + getRowHeight() * 0.5f;
    const double v = pixelsToPitchDelta (press.y - centreLine);

    noteStore->beginBatch();
    noteStore->setPitchPointHandle (noteId, a, false, f * dt, v - pointA.value);
    noteStore->setPitchPointHandle (noteId, a + 1, true, -(1.0 - f) * dt, v - pointB.value);
    noteStore->endBatch();
    syncNoteCache();

    const float scrollXBefore = view.scrollX;
    const float scrollYBefore = view.scrollY;
    autoScrollNearEdges (press.x, press.y, false);
    g.bendPressX -= (view.scrollX - scrollXBefore) * getPixelsPerBeat();
    g.bendPressY -= (view.scrollY - scrollYBefore) * getRowHeight();

    followCurveEditWithLfos (noteId);
    repaintRoll();
    return true;
}

bool PianoRollEditor::dragBezierHandle (const RollPress& press)
{
    auto& g = noteGestures;

    if (! g.handleDragActive)
        return false;

    setMouseCursor (cursors.pointCursor);

    // Pulled out of the point itself, the handle comes out on the side the pointer went to.
    if (g.handleSideOpen)
    {
        if (distanceBetween (press.x, press.y, g.handlePressX, g.handlePressY) < kHandleSideChoicePx)
            return true;

        g.handleIsIn = press.x < g.handlePressX;
    }

    // The store's note: the broken flag a press just set is not published to the roll's copy.
    const Note* stored = noteStore->findNote (g.handleNoteId);

    if (stored == nullptr || ! isValidPoint (*stored, g.handlePointIndex))
        return true;

    const Note note = *stored;
    const int index = g.handlePointIndex;
    const auto& point = note.pitchPoints[(size_t) index];
    const double length = std::max (note.lengthBeats, Note::kMinCurveLength);
    const double pixelLength = getPixelsPerBeat() * length;
    const float pointX = beatToX (note.startBeat) + static_cast<float> (pixelLength * point.time);
    const float pointY = pitchToYFractional (note.getExactPitch()) + getRowHeight() * 0.5f
                       - static_cast<float> (point.value) * getRowHeight();

    float dx = press.x - pointX;
    float dy = press.y - pointY;

    // Shift keeps only the larger axis; a tie keeps the pitch.
    if (press.shift())
    {
        if (std::abs (dx) <= std::abs (dy))
            dx = 0.0f;
        else
            dy = 0.0f;
    }

    const double hx = dx / pixelLength;
    const double hy = pixelsToPitchDelta (dy);

    noteStore->beginBatch();
    writeDraggedHandle (note.id, index, g.handleIsIn, hx, hy, press.ctrl());

    // The other selected points take the same handle, except the dragged point's neighbours,
    // whose handles shape the very segments being pulled.
    for (const auto& [otherId, otherIndex] : selection.selectedPoints)
    {
        if (otherId == note.id && std::abs (otherIndex - index) <= 1)
            continue;

        writeDraggedHandle (otherId, otherIndex, g.handleIsIn, hx, hy, false);
    }

    noteStore->endBatch();
    syncNoteCache();
    followCurveEditWithLfos (note.id);
    repaintRoll();
    return true;
}

void PianoRollEditor::writeDraggedHandle (int noteId, int pointIndex, bool isIn, double hx, double hy, bool moveBoth)
{
    const Note* stored = noteStore->findNote (noteId);

    if (stored == nullptr || ! isValidPoint (*stored, pointIndex))
        return;

    const CurvePoint p = stored->pitchPoints[(size_t) pointIndex];

    if (! p.handlesBroken)
    {
        // An unbroken pair stays mirrored through the point.
        if (isIn)
            noteStore->setPitchPointHandles (noteId, pointIndex, hx, hy, -hx, -hy);
        else
            noteStore->setPitchPointHandles (noteId, pointIndex, -hx, -hy, hx, hy);

        return;
    }

    if (! moveBoth)
    {
        noteStore->setPitchPointHandle (noteId, pointIndex, isIn, hx, hy);
        return;
    }

    // Ctrl on a broken pair: the other handle moves by the opposite of the dragged one's change.
    const double changeX = hx - (isIn ? p.handleInX : p.handleOutX);
    const double changeY = hy - (isIn ? p.handleInY : p.handleOutY);

    if (isIn)
        noteStore->setPitchPointHandles (noteId, pointIndex, hx, hy, p.handleOutX - changeX, p.handleOutY - changeY);
    else
        noteStore->setPitchPointHandles (noteId, pointIndex, p.handleInX - changeX, p.handleInY - changeY, hx, hy);
}

void PianoRollEditor::followCurveEditWithLfos (int noteId)
{
    const auto* note = findCachedNote (noteId);

    if (note != nullptr && getLfoDialogOpenOn (noteId) != nullptr)
    {
        syncLfoDialogCurve (*note);
        updateLfoPreview();
        return;
    }

    reanchorNoteLfos (noteId);
}

//==================================================================================================
// Releases.

void PianoRollEditor::releaseHandleClick (const RollPress& press)
{
    auto& g = noteGestures;

    if (! g.handleDragActive)
        return;

    const bool click = distanceBetween (press.x, press.y, g.pressX, g.pressY) < kHandleClickPx
                    && (press.middle() || press.alt());

    if (click)
    {
        const Note* stored = noteStore->findNote (g.handleNoteId);

        // The press took this gesture's undo step, before anything the drag moved.
        if (stored != nullptr && isValidPoint (*stored, g.handlePointIndex)
            && stored->pitchPoints[(size_t) g.handlePointIndex].hasHandles())
        {
            if (g.handleSideOpen)
            {
                noteStore->clearPitchPointHandles (g.handleNoteId, g.handlePointIndex);
            }
            else
            {
                noteStore->setPitchPointBroken (g.handleNoteId, g.handlePointIndex, true);
                noteStore->setPitchPointHandle (g.handleNoteId, g.handlePointIndex, g.handleIsIn, 0.0, 0.0);
            }

            syncNoteCache();
        }
    }

    g.handleDragActive = false;
    g.handleNoteId = -1;
    g.handlePointIndex = -1;
    g.handleIsIn = false;
    g.handleSideOpen = false;
    clearEditGesture();
    repaintRoll();
}

void PianoRollEditor::releaseSegmentClick (const RollPress& press)
{
    const int noteId = noteGestures.pendingSegmentNoteId;
    const int index = noteGestures.pendingSegmentIndex;
    noteGestures.pendingSegmentNoteId = -1;
    noteGestures.pendingSegmentIndex = -1;

    const auto* note = findCachedNote (noteId);

    if (note == nullptr || index < 0 || index + 1 >= static_cast<int> (note->pitchPoints.size()))
        return;

    selection.focusNoteId = noteId;

    if (! press.shift())
    {
        selection.selectedNoteIds.clear();
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    selection.selectedNoteIds.insert (noteId);

    if (press.shift() && isSegmentSelected (noteId, index))
    {
        // A point that also ends another selected segment stays selected with it.
        selection.selectedSegments.erase ({ noteId, index });

        for (const int point : { index, index + 1 })
            if (! isPointOnSelectedSegment (noteId, point))
                selection.selectedPoints.erase (noteId, point);
    }
    else
    {
        selectSegmentWithPoints ({ noteId, index });
    }

    syncNoteCache();
    repaintRoll();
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
