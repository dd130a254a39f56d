/*
 * Checks the functions that read a value off a point curve at a given time, and those that judge
 * or cut out a span of it. Small lists built by the point helpers go straight into the readers,
 * and the results are held against hand-worked values, against each other, or against a separate
 * bisection solve. The pitch reader starts from an implied 0 at time 0 and skips closing origin
 * points, the expression reader clamps to 0..1, and the plain readers hold their end values. The
 * tests share no state, so they can run in any order.
 */
#include "model/CurveEval.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Handles are offsets from the point, not positions: an incoming time offset is negative or zero,
// an outgoing one positive or zero.
CurvePoint point (double t, double v, double hix = 0, double hiy = 0, double hox = 0, double hoy = 0)
{
    CurvePoint p (t, v);
    p.handleInX = hix;
    p.handleInY = hiy;
    p.handleOutX = hox;
    p.handleOutY = hoy;
    return p;
}

CurvePoint originPoint (double t, double v)
{
    CurvePoint p (t, v);
    p.isOrigin = true;
    return p;
}

/** Reference reading of a Bezier segment by bisection on its time polynomial, independent of the
    Newton solve under test. */
double referenceSegment (const CurvePoint& p0, const CurvePoint& p1, double x)
{
    // The two points must lie at different times, or the divisions by d break down.
    const double d = p1.time - p0.time;
    const double u = (x - p0.time) / d;
    // Control times become fractions of the segment, held in 0..1. That keeps the time polynomial
    // rising, which bisection relies on. For a segment 0.2..0.8 with an outgoing offset of 0.3, a
    // is 0.5.
    const double a = std::min (1.0, std::max (0.0, p0.handleOutX / d));
    const double b = std::min (1.0, std::max (0.0, 1.0 + p1.handleInX / d));
    // Bernstein form with end times 0 and 1: the first term vanishes and the last is plain s
    // cubed.
    const auto timeAt = [&] (double s) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; };

    // Sixty halvings shrink the bracket to 2^-60, so the error left is far below the tolerances
    // used in the tests.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i)
        (timeAt ((lo + hi) / 2) < u ? lo : hi) = (lo + hi) / 2;

    // Value offsets are added to their own end's value and, unlike the time offsets, are not
    // clamped.
    return cubicBezier1D ((lo + hi) / 2, p0.value, p0.value + p0.handleOutY, p1.value + p1.handleInY, p1.value);
}
} // namespace

TEST (CurveEval, PitchCurveRisesFromTheNotePitchToItsFirstPoint)
{
    const CurvePointList curve { point (0.5, 2.0) };
    // With no point at time 0, the curve runs from an implied (0, 0), so 0.25 lies halfway to the
    // 2.0 at 0.5.
    EXPECT_DOUBLE_EQ (evalPitchCurve (curve, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (evalPitchCurve (curve, 0.25), 1.0);
    EXPECT_DOUBLE_EQ (evalPitchCurve (curve, 0.5), 2.0);
    EXPECT_DOUBLE_EQ (evalPitchCurve (curve, 1.0), 2.0);

    EXPECT_EQ (evalPitchCurve ({}, 0.3), 0.0);

    // a first point at time 0 holds its value from the start
    EXPECT_DOUBLE_EQ (evalPitchCurve ({ point (0.0, -3.0), point (1.0, 1.0) }, 0.0), -3.0);

    // an incoming handle on the first point bends the rise
    const CurvePointList bent { point (0.5, 2.0, -0.25, -1.5) };
    // The implied start has to be spelled out as a point here, because the reference needs both
    // ends of the segment.
    const double expected = referenceSegment (point (0.0, 0.0), bent[0], 0.2);
    EXPECT_NEAR (evalPitchCurve (bent, 0.2), expected, 1e-3);
    // A straight rise would read 2.0 * 0.2 / 0.5 = 0.8, so this fails if the handle is ignored.
    EXPECT_GT (std::abs (evalPitchCurve (bent, 0.2) - 0.8), 0.05);
}

TEST (CurveEval, TrailingOriginPointsAreIgnored)
{
    const CurvePointList withOrigin { point (0, 0), point (0.5, 3), originPoint (1.0, -7.0) };
    for (double t : { 0.25, 0.5, 0.75, 1.0 })
        EXPECT_DOUBLE_EQ (evalPitchCurve (withOrigin, t), evalPitchCurve ({ point (0, 0), point (0.5, 3) }, t)) << t;
    // Were the origin point read, the curve would fall from 3 towards -7 and give -5 here.
    EXPECT_DOUBLE_EQ (evalPitchCurve (withOrigin, 0.9), 3.0);

    // a lone origin point is still read
    EXPECT_DOUBLE_EQ (evalPitchCurve ({ originPoint (0.0, 2.5) }, 0.7), 2.5);

    // origin flags only matter at the end of the list and only to the pitch reader
    const CurvePointList inner { point (0, 0), originPoint (0.5, 1), point (1, 1) };
    // If the inner origin point were skipped, the line from (0, 0) to (1, 1) would read 0.75.
    EXPECT_DOUBLE_EQ (evalPitchCurve (inner, 0.75), 1.0);
}

TEST (CurveEval, ExpressionCurveIsClampedAndCentredWhenEmpty)
{
    EXPECT_EQ (evalExpressionCurve ({}, 0.4), 0.5);

    // Unclamped, this line reads -0.5 at the start and 1.3 at 0.9; only the middle lies inside
    // 0..1.
    const CurvePointList curve { point (0, -0.5), point (1, 1.5) };
    EXPECT_DOUBLE_EQ (evalExpressionCurve (curve, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (evalExpressionCurve (curve, 0.5), 0.5);
    EXPECT_DOUBLE_EQ (evalExpressionCurve (curve, 1.0), 1.0);
    EXPECT_DOUBLE_EQ (evalExpressionCurve (curve, 0.9), 1.0);

    // an expression curve does not rise from 0 before its first point
    EXPECT_DOUBLE_EQ (evalExpressionCurve ({ point (0.5, 0.8) }, 0.1), 0.8);
}

TEST (CurveEval, NearCoincidentPointsMakeAStep)
{
    // The two middle points are 0.00005 apart. Interpolating between them would give 1.8 at
    // 0.50002, but such a narrow gap holds the left value.
    const CurvePointList step { point (0, 0), point (0.5, 1), point (0.50005, 3), point (1, 3) };
    EXPECT_DOUBLE_EQ (evalPitchCurve (step, 0.50002), 1.0);
    EXPECT_DOUBLE_EQ (evaluatePitchPointCurve (step, 0.50002), 1.0);
    EXPECT_DOUBLE_EQ (evalCurveLinear (step, 0.50002), 1.0);
    EXPECT_DOUBLE_EQ (evalPitchCurve (step, 0.75), 3.0);
}

TEST (CurveEval, HandlesGiveBezierValues)
{
    // Time handles at a third of the segment make time linear in s, so the value is the
    // Bezier polynomial at u itself: 3 * 0.25 * 0.5 * 1 + 3 * 0.5 * 0.25 * 1 = 0.75 at u = 0.5.
    const CurvePointList bump { point (0, 0, 0, 0, 1.0 / 3.0, 1.0), point (1, 0, -1.0 / 3.0, 1.0) };
    EXPECT_NEAR (evalPitchCurve (bump, 0.5), 0.75, 1e-9);
    EXPECT_NEAR (evaluatePitchPointCurve (bump, 0.5), 0.75, 1e-9);
    // Time is linear in s here too, so s can be passed as 0.25 directly, and both sides come to
    // 0.5625.
    EXPECT_NEAR (evalCurveBezierRaw (bump, 0.25), cubicBezier1D (0.25, 0, 1, 1, 0), 1e-9);
    EXPECT_DOUBLE_EQ (evalCurveLinear (bump, 0.5), 0.0); // the linear reader ignores handles

    // A symmetric S-curve reads its midpoint exactly and mirrors about it.
    const CurvePointList s { point (0, 0, 0, 0, 0.25, 0), point (1, 1, -0.25, 0) };
    EXPECT_NEAR (evalExpressionCurve (s, 0.5), 0.5, 1e-12);
    for (double u : { 0.1, 0.2, 0.3, 0.4 })
    {
        // Mirrored times must give values adding up to 1; the tolerance leaves room for the error
        // of the iterative time solve.
        EXPECT_NEAR (evalPitchCurve (s, u) + evalPitchCurve (s, 1.0 - u), 1.0, 1e-3) << u;
        EXPECT_LT (evalPitchCurve (s, u), u) << "an ease-in starts below the straight line";
    }

    // Newton agrees with a bisection reference on an uneven segment inside a longer curve.
    const CurvePointList uneven { point (0, 0), point (0.2, 1, 0, 0, 0.3, 2.0), point (0.8, -1, -0.05, 0.5), point (1, 0) };
    for (double x : { 0.25, 0.4, 0.55, 0.7, 0.79 })
        EXPECT_NEAR (evalPitchCurve (uneven, x), referenceSegment (uneven[1], uneven[2], x), 2e-3) << x;
}

TEST (CurveEval, PlainReadersHoldTheEndValues)
{
    struct Case { double x; double raw; double linear; };
    const CurvePointList curve { point (0.2, 2), point (0.6, 4), point (0.8, 0) };
    // Time 0.0 lies before the first point and reads 2: these readers have no implied start at 0,
    // unlike the pitch reader.
    const Case cases[] = { { 0.0, 2, 2 }, { 0.2, 2, 2 }, { 0.4, 3, 3 }, { 0.6, 4, 4 }, { 0.7, 2, 2 }, { 1.0, 0, 0 } };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (evaluatePitchPointCurve (curve, c.x), c.raw) << c.x;
        EXPECT_DOUBLE_EQ (evalCurveLinear (curve, c.x), c.linear) << c.x;
    }

    EXPECT_EQ (evaluatePitchPointCurve ({}, 0.5), 0.0);
    EXPECT_EQ (evalCurveLinear ({}, 0.5), 0.0);
}

TEST (CurveEval, NaNTimeNeverReadsOutsideTheList)
{
    // Comparisons with NaN are false, so a segment search that relies on one to stop could run
    // past the last point.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CurvePointList one { point (0.5, 1) };
    const CurvePointList many { point (0, 0), point (0.5, 1), point (1, 0) };

    // no crash and no read past the end; the exact values do not matter
    (void) evalPitchCurve (one, nan);
    (void) evalPitchCurve (many, nan);
    (void) evalExpressionCurve (one, nan);
    (void) evalExpressionCurve (many, nan);
    // The plain readers do have a fixed answer for NaN, 0, which differs from the end values they
    // hold for ordinary times.
    EXPECT_EQ (evaluatePitchPointCurve (many, nan), 0.0);
    EXPECT_EQ (evalCurveLinear (many, nan), 0.0);
}

TEST (CurveEval, CurveSpanLinearity)
{
    const CurvePointList line { point (0, 0), point (0.5, 1), point (1, 2) };
    // The middle point lies 0.2 above the straight line, far more than the 0.005 passed below.
    const CurvePointList kinked { point (0, 0), point (0.5, 1.2), point (1, 2) };
    const CurvePointList innerHandle { point (0, 0), point (0.5, 1, -0.1, 0), point (1, 2) };
    const CurvePointList edgeTimeHandle { point (0, 0, 0, 0, 0.2, 0), point (1, 2) };
    const CurvePointList edgeValueHandle { point (0, 0, 0, 0, 0.2, 0.3), point (1, 2) };
    const CurvePointList endValueHandle { point (0, 0), point (1, 2, -0.2, 0.1) };

    std::vector<CurveLfo> noLfos;
    std::vector<CurveLfo> lfoBefore (1), lfoInside (1), lfoWithoutPoints (1);
    lfoBefore[0].startT = 0.0;
    lfoBefore[0].endT = 0.2;
    lfoBefore[0].generatedPoints = { point (0, 0), point (0.2, 1) };
    lfoInside[0] = lfoBefore[0];
    // Only the end time moves; the copied generated points still stop at 0.2. The curve under it
    // is straight, so the expected false comes from the LFO's span alone.
    lfoInside[0].endT = 0.3;
    lfoWithoutPoints[0].startT = 0.0;
    // The span covers the whole curve, yet an LFO with no generated points must leave the answer
    // unchanged.
    lfoWithoutPoints[0].endT = 1.0;

    struct Case { const char* name; const CurvePointList* points; const std::vector<CurveLfo>* lfos; double a, b; bool linear; };
    const CurvePointList empty;
    const Case cases[] = {
        { "empty curve", &empty, &noLfos, 0.2, 0.8, true },
        { "straight line", &line, &noLfos, 0.0, 1.0, true },
        { "kink inside", &kinked, &noLfos, 0.0, 1.0, false },
        { "kink outside", &kinked, &noLfos, 0.6, 0.9, true },
        { "inner point with a time handle", &innerHandle, &noLfos, 0.0, 1.0, false },
        { "time-only handle at the edge", &edgeTimeHandle, &noLfos, 0.0, 1.0, true },
        { "value handle leaving the edge", &edgeValueHandle, &noLfos, 0.0, 1.0, false },
        { "value handle entering the end", &endValueHandle, &noLfos, 0.0, 1.0, false },
        { "LFO ending at the span start", &line, &lfoBefore, 0.2, 0.8, true },
        { "LFO reaching into the span", &line, &lfoInside, 0.2, 0.8, false },
        { "LFO without generated points", &line, &lfoWithoutPoints, 0.2, 0.8, true },
        { "degenerate span", &line, &noLfos, 0.5, 0.5, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isCurveSpanLinear (*c.points, *c.lfos, c.a, c.b, 0.005), c.linear) << c.name;
}

TEST (CurveEval, ExtractCurveSpan)
{
    // Expected times are rescaled so that a maps to 0 and b to 1: in the first case 0.5 becomes
    // (0.5 - 0.25) / 0.5 = 0.5, and the edge values are read off the curve.
    struct Case { const char* name; CurvePointList points; double a, b; CurvePointList expected; };

    const Case cases[] = {
        { "middle of a peak", { point (0, 0), point (0.5, 1), point (1, 0) }, 0.25, 0.75,
          { point (0, 0.5), point (0.5, 1), point (1, 0.5) } },
        { "empty span", { point (0, 0), point (0.5, 1), point (1, 0) }, 0.3, 0.3, {} },
        { "empty curve", {}, 0.0, 1.0, {} },
        { "points at the span edges are not repeated", { point (0, 0), point (0.25, 1), point (0.75, 0), point (1, 1) }, 0.25, 0.75,
          { point (0, 1), point (1, 0) } },
        { "handles are dropped", { point (0, 0, 0, 0, 0.2, 5), point (0.5, 1, -0.1, 3), point (1, 0) }, 0.0, 1.0,
          { point (0, 0), point (0.5, 1), point (1, 0) } },
    };

    for (const auto& c : cases)
    {
        const CurvePointList span = extractCurveSpan (c.points, c.a, c.b);
        // A size mismatch must end the test here, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ (span.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < span.size(); ++i)
        {
            EXPECT_NEAR (span[i].time, c.expected[i].time, 1e-12) << c.name << " #" << i;
            EXPECT_NEAR (span[i].value, c.expected[i].value, 1e-12) << c.name << " #" << i;
            EXPECT_FALSE (span[i].hasHandles()) << c.name;
            EXPECT_FALSE (span[i].isOrigin) << c.name;
        }
    }
}

TEST (CurveEval, EvaluatorsAllocateNothing)
{
    CurvePointList curve;
    for (int i = 0; i < 64; ++i)
        curve.push_back (point (i / 63.0, std::sin (i * 0.3), -0.004, 0.1, 0.004, -0.1));
    // It shares time 1.0 with the last ordinary point, so the pitch reader's handling of closing
    // origin points is exercised as well.
    curve.push_back (originPoint (1.0, 0.0));

    const std::vector<CurveLfo> lfos (2);

    // Built after the lists, so that their own allocations are not counted.
    nvtest::AllocationCounter allocations;
    // Summing the results gives each call a use, so it cannot be dropped as having no effect.
    double sum = 0.0;
    for (int i = 0; i <= 200; ++i)
    {
        const double t = i / 200.0;
        sum += evalPitchCurve (curve, t) + evalExpressionCurve (curve, t) + evaluatePitchPointCurve (curve, t)
             + evalCurveBezierRaw (curve, t) + evalCurveLinear (curve, t);
        sum += isCurveSpanLinear (curve, lfos, t * 0.5, t * 0.5 + 0.1, 0.005) ? 1.0 : 0.0;
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
