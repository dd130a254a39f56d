#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "model/ExprLfo.h"

#include <functional>

/** The plain maths the roll's LFO commands share: where an LFO's span lands on the points it was
    laid over, the curve samplers the renderer and the dialog take, and the semitone scale that
    expression and lane values (0..1) enter as 12 v - 6. Pure functions of their arguments. */
namespace LfoCurveMaths
{
/** Points within this of an LFO's unanchored end pull that end onto them. */
constexpr double kAnchorSnap = 0.05;

struct Span
{
    double start = 0.0;
    double end = 1.0;
};

/** The span an LFO covers on the points: its anchor points' times when both anchors are valid
    indices; else each end moves onto the nearest point within kAnchorSnap (the earlier point on a
    tie); a span that comes out empty or reversed is the LFO's own t0..t1. */
Span resolveAnchors (double t0, double t1, int ai0, int ai1, const CurvePointList& points) noexcept;

/** A value 0..1 on the semitone scale, and back (clamped to 0..1). */
inline double toSemitones (double v) noexcept { return v * 12.0 - 6.0; }
double fromSemitones (double w) noexcept;

/** An expression LFO as the semitone-scale renderer and the dialog take it: over t0..t1 from the
    curve's values v0 to v1 (0..1), no anchors, no generated points. */
CurveLfo semitoneViewOf (double t0, double t1, double v0, double v1, const ExprLfo& lfo);

/** A point rendered on the semitone scale, back on the 0..1 scale: value mapped back, handle
    heights divided by 12, times and handle widths kept, the origin flag cleared. */
CurvePoint fromSemitonePoint (const CurvePoint& p) noexcept;

/** A point rendered over the dialog's span 0..1, back onto a lane span of beats t0 .. t0 + span. */
CurvePoint toLanePoint (const CurvePoint& p, double t0, double span) noexcept;

using Sampler = std::function<double (double)>;

/** evalPitchCurve over its own copy of the points. */
Sampler pitchSampler (CurvePointList points);
/** evalExpressionCurve over its own copy of the points, on the semitone scale. */
Sampler expressionSampler (CurvePointList points);
/** A lane between beats t0 and t1, over the dialog's 0..1 (clamped), on the semitone scale. The
    lane's points are read through the pointer: its owner keeps them alive while it is used. */
Sampler laneWindowSampler (const CurvePointList* points, double t0, double t1);
/** The same over its own copy of the points, for a dialog that outlives the call. */
Sampler laneWindowSampler (CurvePointList points, double t0, double t1);

/** Every rendered point of a lane LFO anew over its span (spans of 0.001 beat or less, and LFOs
    without generated points, keep what they have). */
void rerenderLaneLfo (CurveLfo& lfo, const CurvePointList& lanePoints);
} // namespace LfoCurveMaths
