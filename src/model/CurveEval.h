#pragma once

#include "model/CurveLfo.h"
#include "model/CurvePoint.h"

#include <vector>

// Readers of curve point lists. All are pure, take no lock and allocate nothing (except
// extractCurveSpan, which returns a new list), so the audio thread may call them.

// audio thread: no allocation, no waiting

/** A pitch curve at time x (0..1 of the note): rises from (0, 0) to the first point, ignores
    trailing origin points, holds the last value; 0 when empty. Not clamped. */
double evalPitchCurve (const CurvePointList& points, double x) noexcept;

/** A pressure, slide, pan or lane curve at x, clamped to 0..1; 0.5 when empty. */
double evalExpressionCurve (const CurvePointList& points, double x) noexcept;

/** The plain Bezier reader of any point list: holds the first and last values outside the
    points, 0 when empty. Not clamped. */
double evaluatePitchPointCurve (const CurvePointList& points, double x) noexcept;
double evalCurveBezierRaw (const CurvePointList& points, double x) noexcept;

/** Like evaluatePitchPointCurve but every segment is straight (handles ignored). */
double evalCurveLinear (const CurvePointList& points, double x) noexcept;

/** (1-s)^3 y0 + 3(1-s)^2 s y1 + 3(1-s) s^2 y2 + s^3 y3 */
double cubicBezier1D (double s, double y0, double y1, double y2, double y3) noexcept;

/** Whether the pitch curve between times a and b may be replaced by a straight line from its value
    at a to its value at b (no LFO wave and no curved handle in the way, every inner point within
    tolerance of that line). */
bool isCurveSpanLinear (const CurvePointList& points, const std::vector<CurveLfo>& lfos,
                        double a, double b, double tolerance) noexcept;

// Allocates: for the playback expansion, which rebuilds its list only when the sketch changes.
/** The part of a curve between times a and b, rescaled to 0..1, as straight segments. */
CurvePointList extractCurveSpan (const CurvePointList& points, double a, double b);
