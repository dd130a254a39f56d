#pragma once

/** The Pencil's drawing of pan, pressure and slide on the notes themselves: the point drag that a
    press in a note's band starts, one set per curve. Set by the press, cleared by the release. */
struct RollOnNoteExpressionState
{
    struct LanePointDrag
    {
        bool lanePointDragActive = false;
        int lanePointNoteId = -1;
        int lanePointIndex = -1;
    };

    LanePointDrag pan, pressure, slide;
};
