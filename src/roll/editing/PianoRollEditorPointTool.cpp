#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

// The Point tool's press: point by point editing of pitch curves. It grabs points and handles,
// bends segments, adds points with the "addPitchPoints" gesture and box-selects points; it also
// edits the camera path's handles. A press that finds only a note continues as the shared note
// press. First match wins.

namespace
{
/** Camera path points and their handles are grabbed within this distance. */
constexpr float kCameraGrabPx = 10.0f;
} // namespace

void PianoRollEditor::pressPointTool (const RollPress& press)
{
    if (selection.selectedPoints.size() > 2 && pressPointBoxGrips (press))
        return;

    if (pressPointToolHandle (press))
        return;

    const bool pitchLayer = tools.toolSubState == kPitchLayer;
    const auto point = pitchLayer ? findPitchPointAt (press.x, press.y) : NoteIndexHit {};

    // With Shift a press on a point drags only when it is one of several selected points.
    const bool pointTakesPress = point.isHit()
        && (! press.shift() || (selection.selectedPoints.size() > 1 && selection.selectedPoints.contains (point.noteId, point.index)));

    if (pointTakesPress)
    {
        if (press.alt() || press.middle())
            pressPointToolAltOnPoint (press, point);
        else
            startPointDrag (press, point, press.shift());

        return;
    }

    const auto segment = findAnySegmentAt (press.x, press.y);

    if (segment.isHit() && pitchLayer && ! (press.shift() && ! press.alt()))
    {
        pressPointToolSegment (press, segment);
        return;
    }

    if (pitchLayer && KeyBindings::get().isGestureModifierDown (KeyBindings::addPitchPoints, press.mods))
    {
        if (pressBrokenHandle (press))
            return;

        const int noteId = findNoteAt (press.x, press.y, false, false);

        if (noteId >= 0 && isNoteSelected (noteId))
        {
            insertPitchPointAtPointer (press, noteId);
            return;
        }
    }

    if ((selection.focusNoteId >= 0 || ! selection.selectedNoteIds.empty()) && pressEndGripForExtension (press))
        return;

    if (const int noteId = findNoteAt (press.x, press.y, false, false); noteId >= 0)
    {
        if (! press.shift())
        {
            selection.focusNoteId = noteId;

            if (const auto* note = findCachedNote (noteId))
                tools.noteLength = std::max (kShortestDrawnNote, note->lengthBeats);
        }

        pressNote (press);
        return;
    }

    // Empty grid: the body of a pitch LFO, or the box that selects points ("Drag: Highlight").
    if (pressPitchLfoBody (press))
        return;

    pressPointToolEmptyGrid (press);
}

bool PianoRollEditor::pressPointToolHandle (const RollPress& press)
{
    bool isIn = false;
    const auto handle = findBezierHandleAt (press.x, press.y, isIn);

    // A handle grabbed on its own becomes independent of its partner.
    if (handle.isHit() && (press.alt() || ! findPitchPointAt (press.x, press.y).isHit()))
    {
        startHandleDrag (press, handle, isIn, false, true);
        return true;
    }

    if (pressCameraPath (press))
        return true;

    // A handle lying on a point: the Point tool edits curves by their handles, so it still takes
    // the handle, as the pair it is.
    if (! handle.isHit())
        return false;

    startHandleDrag (press, handle, isIn, false, false);
    return true;
}

bool PianoRollEditor::pressCameraPath (const RollPress& press)
{
    auto& path = camera.cameraPath;

    if (path.empty())
        return false;

    const float centreY = getGridArea().getCentreY();
    const float rowHeight = getRowHeight();
    const float pixelsPerBeat = getPixelsPerBeat();

    const auto startDrag = [this, &press] (int index, bool isOut, bool wait)
    {
        camera.cameraHandleActive = true;
        camera.cameraHandlePoint = index;
        camera.cameraHandleIsOut = isOut;
        camera.cameraHandleWait = wait;
        camera.cameraHandlePressX = press.x;
        camera.cameraHandlePressY = press.y;
    };

    for (int i = 0; i < static_cast<int> (path.size()); ++i)
    {
        auto& p = path[(size_t) i];
        const float x = beatToX (p.time);
        const float y = centreY - static_cast<float> (p.value) * rowHeight;

        const auto reaches = [&] (double handleX, double handleY)
        {
            return std::hypot (press.x - (x + static_cast<float> (handleX) * pixelsPerBeat),
                               press.y - (y - static_cast<float> (handleY) * rowHeight)) <= kCameraGrabPx;
        };

        if ((p.handleInX != 0.0 || p.handleInY != 0.0) && reaches (p.handleInX, p.handleInY))
        {
            p.handlesBroken = true;
            startDrag (i, false, false);
            return true;
        }

        if ((p.handleOutX != 0.0 || p.handleOutY != 0.0) && reaches (p.handleOutX, p.handleOutY))
        {
            p.handlesBroken = true;
            startDrag (i, true, false);
            return true;
        }

        if (reaches (0.0, 0.0))
        {
            // A click on a curved point makes it a corner; from a corner the drag pulls out a
            // symmetric pair and the point stays where it is.
            if (p.hasHandles())
            {
                p.handleInX = p.handleInY = p.handleOutX = p.handleOutY = 0.0;
                p.handlesBroken = false;
            }
            else
            {
                startDrag (i, false, true);
            }

            return true;
        }
    }

    return false;
}
