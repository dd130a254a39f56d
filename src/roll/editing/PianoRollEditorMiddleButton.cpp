#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollEraseCursor.h"
#include "roll/editing/RollInputMath.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/Settings.h"

#include <cmath>

// The middle button pulls a selected note's handles, bends or straightens its segments, or moves
// the view; with Ctrl or Alt the move becomes a zoom about the press point. A right-button double
// click starts ghost painting: every note the pointer crosses takes one ghosted state, in one
// undo step.

namespace
{
/** A second middle press on a segment within this time and distance straightens it. */
constexpr juce::uint32 kStraightenMs = 400;
constexpr float kStraightenReachPx = 20.0f;
/** Zoom per pixel of a Ctrl or Alt middle drag. */
constexpr float kZoomPerPixel = 0.004f;
/** How long the zoom cursor stays after the last zoom step. */
constexpr juce::uint32 kZoomCursorMs = 450;
constexpr int kHandleGesture = 5;
constexpr int kGhostPaintGesture = 13;

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressMiddleButton (const RollPress& press)
{
    if (! press.middle())
        return PressOutcome::passed;

    // 1. A point of a selected note: its handles are pulled out, the side chosen by the drag.
    if (const auto point = findPitchPointAt (press.x, press.y); point.isHit() && isNoteSelected (point.noteId))
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        selection.selectedPoints.insert (point.noteId, point.index);
        startHandleDrag (press, point, false, true, false);
        return PressOutcome::handled;
    }

    // 2. A segment of a selected note: a bend, or a straight segment on a quick second press.
    auto segment = findCurveSegmentAt (press.x, press.y);

    if (! segment.isHit())
        segment = findBaseSegmentUnderLfoAt (press.x, press.y);

    if (segment.isHit() && isNoteSelected (segment.noteId))
    {
        auto& g = aroundGrid;
        const auto now = clocks.getMillisecondCounter();
        const bool quickSecond = g.lastMiddlePressMs != 0 && now - g.lastMiddlePressMs < kStraightenMs
                              && std::hypot (press.x - g.lastMiddlePressX, press.y - g.lastMiddlePressY) < kStraightenReachPx;

        g.lastMiddlePressMs = now;
        g.lastMiddlePressX = press.x;
        g.lastMiddlePressY = press.y;

        if (quickSecond)
        {
            noteStore->pushUndo();
            noteStore->setPitchPointHandle (segment.noteId, segment.index, false, 0.0, 0.0);
            noteStore->setPitchPointHandle (segment.noteId, segment.index + 1, true, 0.0, 0.0);
            syncNoteCache();
            reanchorNoteLfos (segment.noteId);
            syncNoteCache();
            // A third quick press bends again.
            g.lastMiddlePressMs = 0;
        }
        else
        {
            // One undo entry, pushed by the bend.
            beginSegmentBend (segment, press.x, press.y, press.shift());
        }

        return PressOutcome::handled;
    }

    // 3. The view.
    auto& g = aroundGrid;
    g.panningView = true;
    g.panPressX = g.zoomAnchorX = press.x;
    g.panPressY = g.zoomAnchorY = press.y;
    g.panPressScrollX = view.scrollX;
    g.panPressScrollY = view.scrollY;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return PressOutcome::handledQuietly;
}

bool PianoRollEditor::dragViewPan (const RollPress& press)
{
    auto& g = aroundGrid;

    if (! g.panningView)
        return false;

    const float dx = press.x - g.panPressX;
    const float dy = press.y - g.panPressY;

    // A zoom shows its cursor here, and the cursor stays while the pointer stays near.
    if (press.ctrl() || press.alt())
        hover.zoomCursorPos = { static_cast<int> (press.x), static_cast<int> (press.y) };

    if (press.ctrl())
    {
        zoomY (-dy * kZoomPerPixel);
        zoomX (dx * kZoomPerPixel);
        flashZoomCursor (std::abs (dx) > std::abs (dy));
        rebasePanStep (press.x, press.y);
    }
    else if (press.alt())
    {
        zoomX (-dy * kZoomPerPixel);
        zoomY (dx * kZoomPerPixel);
        flashZoomCursor (std::abs (dy) >= std::abs (dx));
        rebasePanStep (press.x, press.y);
    }
    else
    {
        const float timelineBeats = static_cast<float> (view.visibleBeats);
        view.scrollX = clampScrollBeat (g.panPressScrollX - dx / getPixelsPerBeat(),
                                        std::max (0.0f, timelineBeats - getVisibleBeats()));
        view.scrollY = clampScrollPitch (g.panPressScrollY - dy / getRowHeight());
    }

    repaintRoll();
    return true;
}

void PianoRollEditor::zoomX (float k)
{
    const auto& g = aroundGrid;
    const double anchorBeat = xToBeat (g.zoomAnchorX);

    view.zoomX = juce::jlimit (1.0f, std::max (static_cast<float> (view.visibleBeats), 128.0f), (1.0f + k) * view.zoomX);
    view.visibleBeats = getTimelineLengthBeats();

    const float timelineBeats = static_cast<float> (view.visibleBeats);
    const float span = timelineBeats / view.zoomX;
    const float kw = static_cast<float> (view.keyboardWidth);
    const float share = clamp01 ((g.zoomAnchorX - kw) / (static_cast<float> (getWidth()) - kw));
    const float preRoll = Settings::get().viewBeforeBarOne ? span * 0.25f : 0.0f;

    view.scrollX = juce::jlimit (-preRoll, std::max (timelineBeats - span, 0.0f),
                                 static_cast<float> (anchorBeat) - share * span);
}

void PianoRollEditor::zoomY (float k)
{
    const auto& g = aroundGrid;
    const float top = static_cast<float> (view.gridTop);
    const float row = std::trunc ((g.zoomAnchorY - top) / getRowHeight() + view.scrollY);

    view.zoomY = RollInputMath::clampGestureZoomY (view.zoomY, (1.0f + k) * view.zoomY);

    const float rows = 128.0f / view.zoomY;
    const float share = clamp01 ((g.zoomAnchorY - top) / (static_cast<float> (getHeight()) - top));
    float lowest = -rows / 4.0f;
    float highest = 128.0f - rows + rows / 4.0f;

    if (lowest > highest)
        lowest = highest = (lowest + highest) / 2.0f;

    view.scrollY = juce::jlimit (lowest, highest, juce::jlimit (0.0f, 127.0f, row) - rows * share);
}

void PianoRollEditor::rebasePanStep (float x, float y)
{
    // The zoom's anchor stays at the press; only the pan step starts again here.
    auto& g = aroundGrid;
    g.panPressX = x;
    g.panPressY = y;
    g.panPressScrollX = view.scrollX;
    g.panPressScrollY = view.scrollY;
}

void PianoRollEditor::flashZoomCursor (bool horizontal)
{
    // The cursor before the first zoom step is the one to come back.
    if (cursors.cursorRestoreMs == 0)
        cursors.cursorBeforeZoom = getMouseCursor();

    setMouseCursor (horizontal ? cursors.resizeColumnsCursor : cursors.resizeRowsCursor);
    cursors.cursorRestoreMs = std::max<juce::uint32> (1, clocks.getMillisecondCounter() + kZoomCursorMs);
    startTick();
}

bool PianoRollEditor::releaseViewPan (const RollPress&)
{
    if (! aroundGrid.panningView)
        return false;

    aroundGrid.panningView = false;
    setMouseCursor (getToolCursor());
    return true;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressGhostPaint (const RollPress& press)
{
    if (! press.right() || press.clicks < 2 || press.y < static_cast<float> (view.gridTop)
        || press.x < static_cast<float> (view.keyboardWidth))
        return PressOutcome::passed;

    auto& g = aroundGrid;
    g.ghostPaintActive = true;
    setEditGesture (kGhostPaintGesture);
    g.ghostPaintedIds.clear();

    // The first click of the double click armed a note menu: painting replaces it.
    noteMenuRequest = {};
    gestures.heldMenuPending = false;
    gestures.heldMenuNoteId = -1;

    noteStore->pushUndo();
    g.ghostTargetKnown = false;

    if (const auto* note = findCachedNote (findNoteAt (press.x, press.y, false, true)))
    {
        g.ghostTarget = ! note->ghosted;
        g.ghostTargetKnown = true;
        noteStore->setGhosted (note->id, g.ghostTarget);
        g.ghostPaintedIds.insert (note->id);
        syncNoteCache();
    }

    setMouseCursor (rollEraseCursor());
    return PressOutcome::handled;
}

bool PianoRollEditor::dragGhostPaint (const RollPress& press)
{
    auto& g = aroundGrid;

    if (! g.ghostPaintActive)
        return false;

    const auto* note = findCachedNote (findNoteAt (press.x, press.y, false, true));

    if (note == nullptr || g.ghostPaintedIds.count (note->id) > 0)
        return true;

    // A stroke begun on empty grid takes its state from the first note it crosses.
    if (! g.ghostTargetKnown)
    {
        g.ghostTarget = ! note->ghosted;
        g.ghostTargetKnown = true;
    }

    const int id = note->id;
    noteStore->setGhosted (id, g.ghostTarget);
    g.ghostPaintedIds.insert (id);
    syncNoteCache();
    repaintRoll();
    return true;
}

bool PianoRollEditor::releaseGhostPainting (const RollPress&)
{
    auto& g = aroundGrid;

    if (! g.ghostPaintActive)
        return false;

    g.ghostPaintActive = false;
    g.ghostPaintedIds.clear();
    noteMenuRequest = {};
    clearEditGesture();
    setMouseCursor (getToolCursor());
    repaintRoll();
    return true;
}
