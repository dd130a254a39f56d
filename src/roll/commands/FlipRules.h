#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"

#include <vector>

/** Mirrors a curve in note time (t becomes 1 - t, the handles swap sides with their x negated)
    and sorts it again, stably; returns the new index of each old point. */
std::vector<int> mirrorCurvePointsInTime (CurvePointList& points);

/** Plays the note backwards in place of [lo, hi): its start mirrored, every curve, LFO and its
    chop mirrored in time, every anchor carried to its point's new index. */
void flipNoteInTime (Note& note, double lo, double hi);

/** The span of pitches a vertical flip mirrors: lowest and highest sounding pitch over the notes,
    their pitch points and their pitch LFOs' generated points. lo > hi for no notes. */
void pitchSpanOf (const std::vector<Note>& notes, double& lo, double& hi);

/** Turns the note upside down about the middle of lo..hi: the nearest whole note number to the
    mirrored pitch (clamped to 0..127), its pitch points and pitch LFOs mirrored around the rest. */
void flipNotePitch (Note& note, double lo, double hi);
