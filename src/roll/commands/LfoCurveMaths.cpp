/*
 * Fits LFO spans to curve points and converts between 0..1 values and the scale of -6..6 semitones
 * on which the waves are rendered. A lane LFO makes the full round trip: a sampler hands the lane
 * to the renderer as semitones over 0..1, and each rendered point is then mapped back to beats and
 * lane values. Nothing is kept between calls; a sampler either owns its points or borrows them
 * through a pointer that must stay valid.
 */
#include "roll/commands/LfoCurveMaths.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"

#include <algorithm>
#include <cmath>

namespace LfoCurveMaths
{
namespace
{
constexpr double kMinLaneSpan = 0.001;

/** The time of the point nearest to t when it lies within kAnchorSnap, else t. */
double snapToNearestPoint (double t, const CurvePointList& points) noexcept
{
    // Stays -1 for an empty list, so t is returned unchanged; otherwise the first point is taken
    // at whatever distance.
    int best = -1;
    double bestDistance = 0.0;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const double d = std::abs (points[i].time - t);

        // Strictly nearer only: on a tie the earlier point stays.
        if (best < 0 || d < bestDistance)
        {
            best = (int) i;
            bestDistance = d;
        }
    }

    // With points at 0.25 and 0.5, a time of 0.27 moves to 0.25, while 0.35 is 0.1 from the
    // nearest point and stays.
    return best >= 0 && bestDistance <= kAnchorSnap ? points[(size_t) best].time : t;
}
} // namespace

Span resolveAnchors (double t0, double t1, int ai0, int ai1, const CurvePointList& points) noexcept
{
    const int count = (int) points.size();
    Span span;

    // Anchors count only as a pair: if one is invalid, the other is ignored and both ends snap by
    // time.
    if (ai0 >= 0 && ai0 < count && ai1 >= 0 && ai1 < count)
        span = { points[(size_t) ai0].time, points[(size_t) ai1].time };
    else
        span = { snapToNearestPoint (t0, points), snapToNearestPoint (t1, points) };

    // Both ends can land on one point: 0.30..0.34 around a lone point at 0.32 would collapse to
    // nothing, so the original span is restored.
    if (span.start >= span.end)
        span = { t0, t1 };

    return span;
}

double fromSemitones (double w) noexcept
{
    // The middle, 0 semitones, gives 0.5; 9 semitones would give 1.25 and is held at 1.
    return std::clamp ((w + 6.0) / 12.0, 0.0, 1.0);
}

CurveLfo semitoneViewOf (double t0, double t1, double v0, double v1, const ExprLfo& lfo)
{
    CurveLfo view;
    view.startT = t0;
    view.endT = t1;
    // Only the two end values change scale; cycles, depth and the curve lists are copied as they
    // are.
    view.startValue = toSemitones (v0);
    view.endValue = toSemitones (v1);
    view.cycles = lfo.cycles;
    view.depth = lfo.depth;
    view.tied = lfo.tied;
    view.perpendicular = lfo.perpendicular;
    view.shapePoints = lfo.shapePoints;
    view.depthPoints = lfo.depthPoints;
    view.speedPoints = lfo.speedPoints;
    return view;
}

CurvePoint fromSemitonePoint (const CurvePoint& p) noexcept
{
    CurvePoint out = p;
    out.value = fromSemitones (p.value);
    // Handle heights are differences, so the offset of 6 drops out: 3 semitones become 0.25.
    // Unlike the value, they are not clamped.
    out.handleInY = p.handleInY / 12.0;
    out.handleOutY = p.handleOutY / 12.0;
    out.isOrigin = false;
    return out;
}

CurvePoint toLanePoint (const CurvePoint& p, double t0, double span) noexcept
{
    CurvePoint out;
    // On a span of 4 beats from beat 8, a time of 0.5 becomes beat 10. Handle widths are scaled
    // but not shifted, so 0.1 becomes 0.4.
    out.time = t0 + span * p.time;
    out.value = fromSemitones (p.value);
    out.handleInX = span * p.handleInX;
    out.handleInY = p.handleInY / 12.0;
    out.handleOutX = span * p.handleOutX;
    out.handleOutY = p.handleOutY / 12.0;
    out.handlesBroken = p.handlesBroken;
    return out;
}

Sampler pitchSampler (CurvePointList points)
{
    return [points = std::move (points)] (double u) { return evalPitchCurve (points, u); };
}

Sampler expressionSampler (CurvePointList points)
{
    return [points = std::move (points)] (double u) { return toSemitones (evalExpressionCurve (points, u)); };
}

Sampler laneWindowSampler (const CurvePointList* points, double t0, double t1)
{
    return [points, t0, t1] (double u)
    {
        // Clamping u keeps reads inside the window: between beats 4 and 8, u = 1.2 reads beat 8.
        return toSemitones (evalExpressionCurve (*points, t0 + (t1 - t0) * std::clamp (u, 0.0, 1.0)));
    };
}

Sampler laneWindowSampler (CurvePointList points, double t0, double t1)
{
    return [points = std::move (points), t0, t1] (double u)
    {
        return toSemitones (evalExpressionCurve (points, t0 + (t1 - t0) * std::clamp (u, 0.0, 1.0)));
    };
}

void rerenderLaneLfo (CurveLfo& lfo, const CurvePointList& lanePoints)
{
    const double span = lfo.endT - lfo.startT;

    // Written as a negated comparison so that a span that is not a number is also turned away.
    if (lfo.generatedPoints.empty() || ! (span > kMinLaneSpan))
        return;

    // The wave is drawn in the dialog's space (0..1 on the semitone scale) and mapped back.
    CurveLfo local = lfo;
    local.startT = 0.0;
    local.endT = 1.0;
    local.startValue = toSemitones (lfo.startValue);
    local.endValue = toSemitones (lfo.endValue);
    local.startAnchor = -1;
    local.endAnchor = -1;
    local.generatedPoints.clear();

    CurvePointList mapped;

    // The borrowing sampler is enough here, since lanePoints outlives the loop, and it saves
    // copying the lane's points for each LFO.
    for (const auto& p : renderCurveLfo (local, laneWindowSampler (&lanePoints, lfo.startT, lfo.endT)))
        mapped.push_back (toLanePoint (p, lfo.startT, span));

    // Replaced only once the whole wave is mapped, so the old points stay in place until then.
    lfo.generatedPoints = std::move (mapped);
}
} // namespace LfoCurveMaths
