#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"

#include <vector>

struct Note;

/** The part of a note that moves whenever its pitch points are replaced: the points, the pitch
    LFOs pinned to them (anchors, spans, end values, generated waves) and the chop range with its
    anchors. Kept whole so that an edit that is tried again and again from one starting point (a
    live preview) can start each time from exactly that point, and give it back exactly. */
struct PitchCurveState
{
    CurvePointList points;
    std::vector<CurveLfo> lfos;
    double chopRangeStart = 0.0;
    double chopRangeEnd = 1.0;
    int chopRangeStartAnchor = -1;
    int chopRangeEndAnchor = -1;

    static PitchCurveState of (const Note& note);

    /** Writes every field into the note as it stands: nothing is sorted, re-anchored or refitted. */
    void writeInto (Note& note) const;
};
