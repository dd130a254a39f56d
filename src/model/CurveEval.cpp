#include "model/CurveEval.h"

#include "model/Clamp01.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinSegmentLength = 0.0001;
constexpr int kMaxNewtonIterations = 8;
constexpr double kNewtonTolerance = 0.0001;
constexpr double kMinSlope = 0.00001;

/** Solves X(s) = u for the Bezier parameter s, where X has time control points 0, a, b, 1. */
double solveBezierParameter (double u, double a, double b) noexcept
{
    double s = u;

    for (int i = 0; i < kMaxNewtonIterations; ++i)
    {
        const double inv = 1.0 - s;
        const double x = 3.0 * inv * inv * s * a + 3.0 * inv * s * s * b + s * s * s;
        const double e = x - u;

        if (std::abs (e) < kNewtonTolerance)
            break;

        const double slope = 3.0 * inv * inv * a + 6.0 * inv * s * (b - a) + 3.0 * s * s * (1.0 - b);

        if (std::abs (slope) < kMinSlope)
            break;

        s = std::min (1.0, std::max (0.0, s - e / slope));
    }

    return s;
}

/** The value of the segment P0..P1 at time x: straight without handles, else a cubic Bezier. */
double segmentValue (const CurvePoint& p0, const CurvePoint& p1, double x) noexcept
{
    const double d = p1.time - p0.time;

    if (d < kMinSegmentLength)
        return p0.value;

    const double u = (x - p0.time) / d;

    if (p0.handleOutX == 0.0 && p0.handleOutY == 0.0 && p1.handleInX == 0.0 && p1.handleInY == 0.0)
        return p0.value + (p1.value - p0.value) * u;

    const double a = clamp01 (p0.handleOutX / d);
    const double b = clamp01 (1.0 + p1.handleInX / d);
    const double s = solveBezierParameter (u, a, b);

    return cubicBezier1D (s, p0.value, p0.value + p0.handleOutY, p1.value + p1.handleInY, p1.value);
}

double straightSegmentValue (const CurvePoint& p0, const CurvePoint& p1, double x) noexcept
{
    const double d = p1.time - p0.time;

    if (d < kMinSegmentLength)
        return p0.value;

    return p0.value + (p1.value - p0.value) * (x - p0.time) / d;
}

/** For first.time < x < last.time over points[0..count), count >= 2: the index of the first point
    later than x (1..count-1). A NaN x lands on the last point rather than outside the list. */
size_t firstPointAfter (const CurvePointList& points, size_t count, double x) noexcept
{
    const auto begin = points.begin() + 1;
    const auto end = points.begin() + (std::ptrdiff_t) count - 1;
    const auto it = std::upper_bound (begin, end, x,
                                      [] (double t, const CurvePoint& p) { return t < p.time; });
    return (size_t) (it - points.begin());
}

/** For first.time < x < last.time: the index of the first point at or after x, or 0 when none
    (only for an x that compares false, such as NaN). */
size_t firstPointAtOrAfter (const CurvePointList& points, double x) noexcept
{
    const auto begin = points.begin() + 1;
    const auto it = std::lower_bound (begin, points.end(), x,
                                      [] (const CurvePoint& p, double t) { return p.time < t; });

    if (it == points.end() || ! (it[-1].time <= x && x <= it->time))
        return 0;

    return (size_t) (it - points.begin());
}
} // namespace

double cubicBezier1D (double s, double y0, double y1, double y2, double y3) noexcept
{
    const double inv = 1.0 - s;
    return inv * inv * inv * y0 + 3.0 * inv * inv * s * y1 + 3.0 * inv * s * s * y2 + s * s * s * y3;
}

double evalPitchCurve (const CurvePointList& points, double x) noexcept
{
    if (points.empty())
        return 0.0;

    // The automatic end points only repeat the last real value; reading them would flatten a
    // curve whose last real point has moved since they were placed.
    size_t count = points.size();
    while (count > 1 && points[count - 1].isOrigin)
        --count;

    const CurvePoint& first = points.front();

    if (x <= first.time)
    {
        const double t = first.time;

        if (t < kMinSegmentLength)
            return first.value;

        // The curve rises from the note's own pitch (0 semitones) at time 0 to the first point.
        const double u = x / t;

        if (first.handleInX == 0.0 && first.handleInY == 0.0)
            return u * first.value;

        const double b = clamp01 (1.0 + first.handleInX / t);
        const double s = solveBezierParameter (u, 0.0, b);
        return cubicBezier1D (s, 0.0, 0.0, first.value + first.handleInY, first.value);
    }

    const CurvePoint& last = points[count - 1];

    if (count < 2 || x >= last.time)
        return last.value;

    const size_t i = firstPointAfter (points, count, x);
    return segmentValue (points[i - 1], points[i], x);
}

double evalExpressionCurve (const CurvePointList& points, double x) noexcept
{
    if (points.empty())
        return 0.5;

    if (x <= points.front().time)
        return clamp01 (points.front().value);

    if (points.size() < 2 || x >= points.back().time)
        return clamp01 (points.back().value);

    const size_t i = firstPointAfter (points, points.size(), x);
    return clamp01 (segmentValue (points[i - 1], points[i], x));
}

double evaluatePitchPointCurve (const CurvePointList& points, double x) noexcept
{
    if (points.empty())
        return 0.0;

    if (x <= points.front().time)
        return points.front().value;

    if (x >= points.back().time)
        return points.back().value;

    const size_t i = firstPointAtOrAfter (points, x);

    if (i == 0)
        return 0.0;

    return segmentValue (points[i - 1], points[i], x);
}

double evalCurveBezierRaw (const CurvePointList& points, double x) noexcept
{
    return evaluatePitchPointCurve (points, x);
}

double evalCurveLinear (const CurvePointList& points, double x) noexcept
{
    if (points.empty())
        return 0.0;

    if (x <= points.front().time)
        return points.front().value;

    if (x >= points.back().time)
        return points.back().value;

    const size_t i = firstPointAtOrAfter (points, x);

    if (i == 0)
        return points.back().value;

    return straightSegmentValue (points[i - 1], points[i], x);
}

bool isCurveSpanLinear (const CurvePointList& points, const std::vector<CurveLfo>& lfos,
                        double a, double b, double tolerance) noexcept
{
    for (const auto& lfo : lfos)
        if (! lfo.generatedPoints.empty() && b > lfo.startT && a < lfo.endT)
            return false;

    if (points.empty())
        return true;

    const double va = evalPitchCurve (points, a);
    const double vb = evalPitchCurve (points, b);
    const double width = b > a + 1e-12 ? b - a : 1e-12;

    for (const auto& p : points)
    {
        const double t = p.time;

        // Only value handles at the edges matter: a time-only handle there does not bend the
        // part of the segment inside the span enough to be heard as a curve.
        if (a + 1e-9 >= t)
        {
            if (p.handleOutY != 0.0)
                return false;
        }
        else if (b - 1e-9 <= t)
        {
            if (p.handleInY != 0.0)
                return false;
        }
        else
        {
            if (p.hasHandles())
                return false;

            if (std::abs (p.value - (va + (vb - va) * (t - a) / width)) > tolerance)
                return false;
        }
    }

    return true;
}

CurvePointList extractCurveSpan (const CurvePointList& points, double a, double b)
{
    CurvePointList span;

    if (points.empty() || b - a < kMinSegmentLength)
        return span;

    span.emplace_back (0.0, evalCurveLinear (points, a));

    for (const auto& p : points)
        if (a + 0.001 < p.time && p.time < b - 0.001)
            span.emplace_back (clamp01 ((p.time - a) / (b - a)), p.value);

    span.emplace_back (1.0, evalCurveLinear (points, b));
    return span;
}
