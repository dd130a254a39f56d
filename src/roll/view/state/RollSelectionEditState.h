#pragma once

#include "model/CurvePoint.h"

#include <map>
#include <vector>

/** The gestures that work on the selection as a whole: scaling the selected notes by a grip of
    their box, scaling or moving the selected pitch points by a grip of theirs, moving (or copying)
    the selected notes as a group, and the pitch point a modifier click has just added. A press
    sets one of them, every drag event computes from what the press recorded, and the release
    clears them. */
struct RollSelectionEditState
{
    /** A box's extent in beats and pitches (semitones, MIDI numbering). */
    struct Box
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        double lowPitch = 0.0;
        double highPitch = 0.0;
    };

    /** Where the press grabbed a box's grip: the pointer is read relative to it, so a grip that is
        pressed and not moved changes nothing. */
    float gripPressX = 0.0f;
    float gripPressY = 0.0f;

    //==============================================================================================
    // The selected notes scaled by a grip of their box (0 top-left, clockwise to 7 left).

    bool selectionBoxTransform = false;
    int transformHandle = -1;
    Box transformBox;

    struct NoteAtPress
    {
        double startBeat = 0.0;
        double lengthBeats = 0.0;
        int noteNumber = 60;
        CurvePointList pitchPoints;
    };

    std::map<int, NoteAtPress> transformSnapshot;

    //==============================================================================================
    // The selected pitch points scaled by a grip of their box, or moved by its centre grip (8).

    bool pointBoxTransform = false;
    int pointBoxHandle = -1;
    Box pointBox;

    struct PointAtPress
    {
        CurvePoint point;
        bool selected = false;
    };

    struct PointNoteAtPress
    {
        double startBeat = 0.0;
        double lengthBeats = 0.0;
        int noteNumber = 60;
        std::vector<PointAtPress> points;
    };

    std::map<int, PointNoteAtPress> pointBoxSnapshot;

    //==============================================================================================
    // The selected notes moved as a group; with Shift at the press, copies of them once the
    // pointer has gone far enough.

    bool groupMove = false;
    float groupMovePressX = 0.0f;
    float groupMovePressY = 0.0f;

    struct Placement
    {
        int noteNumber = 60;
        double startBeat = 0.0;
    };

    /** Every moved note at the press, by id; re-keyed to the copies when they are made. */
    std::map<int, Placement> groupMoveSnapshot;
    bool duplicatePendingOnDrag = false;
    bool duplicated = false;

    //==============================================================================================
    // A pitch point just added by a modifier click: dragging on from it pulls out its handles.

    bool addedPointPending = false;
    int addedPointNoteId = -1;
    double addedPointTime = 0.0;
    int addedPointIndex = -1;
    float addedPointPressX = 0.0f;
    float addedPointPressY = 0.0f;

    bool isAnyActive() const noexcept
    {
        return selectionBoxTransform || pointBoxTransform || groupMove || addedPointPending;
    }
};
