#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "model/ExprLfo.h"

#include <functional>

struct Note;

/** Maps a curve time to the value of the curve an LFO lies on. */
using LfoBaseline = std::function<double (double)>;

/** Renders an LFO's description (shape repeated `cycles` times over its span, scaled by depth and
    its envelopes, on top of the baseline) into ordinary Bezier points in the time unit of the
    curve it lies on. Without a baseline function the baseline is a straight line between the
    span's end values. Message thread only: it allocates a phase table. */
CurvePointList renderCurveLfo (const CurveLfo& lfo, const LfoBaseline& baseline = {});

/** The CurveLfo that renders an expression LFO (same span, values, shape and envelopes). */
CurveLfo toCurveLfo (const ExprLfo& lfo);

/** Finds the pitch point that pins an end of a pitch LFO's span. */
struct CurveLfoAnchorFinder
{
    static constexpr double kMaxDistance = 0.02;

    /** The index of the point nearest to the time among those closer than kMaxDistance (ties go to
        the lower index), or -1. */
    static int indexAtTime (const CurvePointList& pitchPoints, double time) noexcept;
};

/** Finds the pitch point that pins an end of a chop range. */
struct ChopAnchorFinder
{
    static constexpr double kTimeTolerance = 1e-6;

    /** The first point at the time (within kTimeTolerance); else oldIndex when it is still a valid
        index; else -1. */
    static int indexAtTime (const CurvePointList& pitchPoints, int oldIndex, double time) noexcept;
};

/** Replaces a note's pitch points with a copy of the given list sorted by time; when the number of
    points changed the LFO and chop anchors are re-found, then the LFO spans and chop range are
    refitted to their anchors. The note store calls this under its lock. */
void setNotePitchPoints (Note& note, CurvePointList points);
