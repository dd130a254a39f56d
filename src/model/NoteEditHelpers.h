#pragma once

#include "model/CurvePointOrder.h"

#include "model/CurvePoint.h"
#include "model/ExprLfo.h"
#include "model/Note.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

/** Small pieces shared by the note store's edits by id (message thread, store lock held). */
namespace NoteEditHelpers
{
/** Numbers that are not finite would break the sorting of curves and the clamps; edits given one
    change nothing. */
inline bool isFiniteNumber (double x) noexcept { return std::isfinite (x); }

/** Whether an expression LFO of this type lies on the curve of curveType (0 pressure, 1 slide,
    2 pan; any type that is neither pressure nor slide counts as pan). */
inline bool lfoLiesOnCurve (int lfoType, int curveType) noexcept
{
    if (curveType == ExprLfo::kPressure || curveType == ExprLfo::kSlide)
        return lfoType == curveType;

    return lfoType != ExprLfo::kPressure && lfoType != ExprLfo::kSlide;
}

inline CurvePointList& expressionCurve (Note& note, int curveType) noexcept
{
    return curveType == ExprLfo::kPressure ? note.pressurePoints
         : curveType == ExprLfo::kSlide    ? note.slidePoints
                                           : note.panPoints;
}

inline bool& expressionEdited (Note& note, int curveType) noexcept
{
    return curveType == ExprLfo::kPressure ? note.pressureEdited
         : curveType == ExprLfo::kSlide    ? note.slideEdited
                                           : note.panEdited;
}

inline bool isValidIndex (int index, const CurvePointList& points) noexcept
{
    return index >= 0 && (size_t) index < points.size();
}

/** Tolerance for finding again, by its time, the point an anchor named. */
constexpr double kAnchorTimeTolerance = 1e-6;

/** The first point within kAnchorTimeTolerance of the time, or -1. */
inline int findPointAtTime (const CurvePointList& points, double time) noexcept
{
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].time - time) <= kAnchorTimeTolerance)
            return (int) i;

    return -1;
}

/** The closest a bounded move lets a point come to its neighbours, in note time. */
constexpr double kNeighbourGap = 0.001;

/** A time kept between a point's neighbours: no closer than kNeighbourGap to either, 0 and 1 at
    the ends of the curve. Where the neighbours lie closer together than twice that gap, the time
    still never passes them, so the order of the points holds. */
inline double timeBetweenNeighbours (const CurvePointList& points, int index, double time) noexcept
{
    const bool hasPrevious = index > 0;
    const bool hasNext = (size_t) index + 1 < points.size();
    const double previous = hasPrevious ? points[(size_t) index - 1].time : 0.0;
    const double next = hasNext ? points[(size_t) index + 1].time : 1.0;
    const double lower = hasPrevious ? previous + kNeighbourGap : 0.0;
    const double upper = hasNext ? next - kNeighbourGap : 1.0;

    double bounded = time < lower ? lower : std::min (upper, time);

    if (previous <= next)
        bounded = std::min (next, std::max (previous, bounded));

    return bounded;
}

/** A change of a note's time base: when a note's start or length changes while its curves keep
    their absolute beats, every note-relative time t becomes clamp((t - offset) x scale, 0, 1) and
    every handle x value is multiplied by scale (handle y values, being offsets in value, stay). */
struct NoteTimeMap
{
    double offset = 0.0;
    double scale = 1.0;

    double time (double t) const noexcept { return std::min (1.0, std::max (0.0, (t - offset) * scale)); }

    void apply (CurvePoint& p) const noexcept
    {
        p.time = time (p.time);
        p.handleInX *= scale;
        p.handleOutX *= scale;
    }

    void apply (CurvePointList& points) const noexcept
    {
        for (auto& p : points)
            apply (p);
    }

    /** Maps an LFO's span and its generated points; its shape and envelopes are relative to the
        span and do not change. */
    template <typename Lfo>
    void applyToLfo (Lfo& lfo) const noexcept
    {
        lfo.startT = time (lfo.startT);
        lfo.endT = time (lfo.endT);
        apply (lfo.generatedPoints);
    }
};
} // namespace NoteEditHelpers
