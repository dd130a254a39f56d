#pragma once

#include "model/CurvePoint.h"

/** The camera path the view can follow while the sketch plays, and the drag of a path point's
    Bezier handles. A camera point's time is an absolute beat, its value counts rows above the
    grid's vertical centre, its handle X is in beats and its handle Y in rows. The path belongs to
    the view, not to the notes: its edits take no undo step. */
struct RollCameraState
{
    /** Kept sorted by time. handleIn leaves a point towards the next one and handleOut arrives
        from the previous one (the reverse of note curves). */
    CurvePointList cameraPath;
    /** The Camera tool's current point, dragged until the release; -1 none. */
    int cameraPointIndex = -1;

    /** A drag of one point's handles. */
    bool cameraHandleActive = false;
    int cameraHandlePoint = -1;
    /** The out-handle of a broken point is dragged, else the in-handle. */
    bool cameraHandleIsOut = false;
    /** The drag ignores the pointer until it has left an 8 px circle around the press: a plain
        click on a corner point must not pull handles out of it. */
    bool cameraHandleWait = false;
    float cameraHandlePressX = 0.0f;
    float cameraHandlePressY = 0.0f;
};
