/*
 * Checks the maths that ties LFOs to curve points and to the scale their shape is drawn on.
 * resolveAnchors turns a span and two point indexes into the span to use. The semitone functions
 * map values between 0..1 and -6..6, for single values, for whole points with their handles, and
 * for points placed on a lane. The samplers read a curve through functions of position, and
 * rerenderCcLaneLfos rebuilds the generated points of a lane's LFOs.
 */
#include "model/CurveEval.h"
#include "roll/commands/CcLaneLfos.h"
#include "roll/commands/LfoCurveMaths.h"
#include "ui/foundation/WaveformCanvas.h"

#include <gtest/gtest.h>

// Where an LFO's span lands on the points it lies over, the samplers, and the semitone scale.

namespace nvtest
{
namespace
{
// The values are all 0 because anchoring looks at the times alone.
CurvePointList evenPoints (std::initializer_list<double> times)
{
    CurvePointList points;
    for (const double t : times)
        points.push_back ({ t, 0.0 });
    return points;
}
} // namespace

TEST (LfoCurveMaths, AnchorsResolveToPointsOrSnapOrKeepTheOwnRange)
{
    const auto points = evenPoints ({ 0.0, 0.1, 0.35, 0.5, 0.6, 0.8, 1.0 });

    // t0 and t1 are the LFO's own range, ai0 and ai1 the indexes of the points it is pinned to,
    // with -1 for none.
    struct Case
    {
        const char* what;
        double t0, t1;
        int ai0, ai1;
        double start, end;
    };

    // Indexes 2 and 5 are the points at 0.35 and 0.8. In the first case the start follows its
    // point from 0.30 to 0.35. In the fifth the anchors give 0.8 to 0.35, which runs backwards,
    // and in the last both ends snap to 0.5, which leaves no length, so both fall back to t0 and
    // t1.
    const Case cases[] = {
        { "anchored to 2 and 5: the moved point's time", 0.30, 0.80, 2, 5, 0.35, 0.80 },
        { "unanchored, 0.04 from a point: snaps", 0.14, 0.76, -1, -1, 0.10, 0.80 },
        { "unanchored, 0.06 from every point: stays", 0.66, 0.74, -1, -1, 0.66, 0.74 },
        { "an anchor out of range: snapping instead", 0.31, 0.62, 2, 9, 0.35, 0.60 },
        { "anchors giving start >= end: the own range", 0.2, 0.7, 5, 2, 0.2, 0.7 },
        { "both ends snapping onto one point: the own range", 0.49, 0.51, -1, -1, 0.49, 0.51 },
    };

    for (const auto& c : cases)
    {
        const auto span = LfoCurveMaths::resolveAnchors (c.t0, c.t1, c.ai0, c.ai1, points);
        EXPECT_DOUBLE_EQ (span.start, c.start) << c.what;
        EXPECT_DOUBLE_EQ (span.end, c.end) << c.what;
    }

    // A tie goes to the earlier point; no points at all keep the range.
    const auto tie = LfoCurveMaths::resolveAnchors (0.5, 0.9, -1, -1, evenPoints ({ 0.48, 0.52 }));
    EXPECT_DOUBLE_EQ (tie.start, 0.48);
    // Anchors 0 and 1 name points that an empty list does not have, so they must be checked
    // against its size before use.
    const auto none = LfoCurveMaths::resolveAnchors (0.2, 0.4, 0, 1, {});
    EXPECT_DOUBLE_EQ (none.start, 0.2);
    EXPECT_DOUBLE_EQ (none.end, 0.4);
}

TEST (LfoCurveMaths, TheSemitoneScaleMapsBackClampedWithHandleHeightsOverTwelve)
{
    EXPECT_DOUBLE_EQ (LfoCurveMaths::toSemitones (0.0), -6.0);
    EXPECT_DOUBLE_EQ (LfoCurveMaths::toSemitones (1.0), 6.0);
    // 7.5 / 12 + 0.5 = 1.125, which is held at 1.
    EXPECT_DOUBLE_EQ (LfoCurveMaths::fromSemitones (7.5), 1.0);
    EXPECT_DOUBLE_EQ (LfoCurveMaths::fromSemitones (-6.5), 0.0);
    EXPECT_DOUBLE_EQ (LfoCurveMaths::fromSemitones (0.0), 0.5);

    CurvePoint p (0.25, 3.0);
    p.handleInX = -0.1;
    p.handleInY = 1.2;
    p.handleOutX = 0.05;
    p.handleOutY = -2.4;
    p.handlesBroken = true;
    p.isOrigin = true;

    const auto back = LfoCurveMaths::fromSemitonePoint (p);
    EXPECT_DOUBLE_EQ (back.time, 0.25);
    // 3 / 12 + 0.5 = 0.75.
    EXPECT_DOUBLE_EQ (back.value, 0.75);
    EXPECT_DOUBLE_EQ (back.handleInX, -0.1);
    // A handle height is a distance, so it is divided by 12 without adding the half: 1.2 / 12 =
    // 0.1.
    EXPECT_DOUBLE_EQ (back.handleInY, 0.1);
    EXPECT_DOUBLE_EQ (back.handleOutY, -0.2);
    EXPECT_TRUE (back.handlesBroken);
    EXPECT_FALSE (back.isOrigin);

    // Onto a lane span of 2 beats from beat 4: times and handle widths scale with it.
    const auto lane = LfoCurveMaths::toLanePoint (p, 4.0, 2.0);
    // 4 + 0.25 * 2 = 4.5. The handle widths are just multiplied by 2, since they are distances
    // too.
    EXPECT_DOUBLE_EQ (lane.time, 4.5);
    EXPECT_DOUBLE_EQ (lane.handleInX, -0.2);
    EXPECT_DOUBLE_EQ (lane.handleOutX, 0.1);
    EXPECT_DOUBLE_EQ (lane.value, 0.75);
}

TEST (LfoCurveMaths, SamplersReadTheirOwnCopiesAndTheLaneWindowClamps)
{
    CurvePointList points { { 0.0, 0.25 }, { 1.0, 0.75 } };
    const auto expression = LfoCurveMaths::expressionSampler (points);
    const auto pitch = LfoCurveMaths::pitchSampler (points);
    // Emptying the list before the first call proves that neither sampler still reads it.
    points.clear();

    EXPECT_NEAR (expression (0.5), LfoCurveMaths::toSemitones (0.5), 1e-9);
    // The pitch sampler returns the curve's value as it is, while the expression sampler converts
    // it to semitones.
    EXPECT_NEAR (pitch (0.0), 0.25, 1e-9);

    const CurvePointList lane { { 2.0, 0.0 }, { 6.0, 1.0 } };
    const auto window = LfoCurveMaths::laneWindowSampler (&lane, 4.0, 6.0);
    EXPECT_NEAR (window (0.0), LfoCurveMaths::toSemitones (evalExpressionCurve (lane, 4.0)), 1e-9);
    // The window maps 0..1 onto beats 4 to 6. Position 2 would be beat 8 and is held at beat 6.
    EXPECT_NEAR (window (2.0), window (1.0), 1e-12);
}

TEST (LfoCurveMaths, LaneLfosRenderAgainOverTheirSpanAndWithinZeroToOne)
{
    CcLane lane;
    lane.points = { { 0.0, 0.5 }, { 8.0, 0.5 } };

    CurveLfo wave;
    wave.startT = 2.0;
    wave.endT = 4.0;
    wave.startValue = 0.5;
    wave.endValue = 0.5;
    wave.cycles = 2.0;
    // Twice the 12 semitones of the scale, so the wave has to run into the limits.
    wave.depth = 24.0;
    wave.shapePoints = makeDefaultSinePoints();
    // One point is enough to mark the LFO as rendered, and its replacement by more than two shows
    // that the render ran.
    wave.generatedPoints = { { 2.0, 0.5 } };

    CurveLfo empty = wave;
    empty.generatedPoints.clear();

    CurveLfo tiny = wave;
    tiny.endT = tiny.startT + 0.0005;

    lane.lfos = { wave, empty, tiny };
    rerenderCcLaneLfos (lane);

    const auto& rendered = lane.lfos[0].generatedPoints;
    ASSERT_GT (rendered.size(), 2u);
    EXPECT_NEAR (rendered.front().time, 2.0, 1e-9);
    EXPECT_NEAR (rendered.back().time, 4.0, 1e-9);

    bool reachesTop = false;
    for (const auto& p : rendered)
    {
        EXPECT_GE (p.value, 0.0);
        EXPECT_LE (p.value, 1.0);
        // The comparison can be exact because clamping gives 1.0 itself, not a value close to it.
        reachesTop = reachesTop || p.value == 1.0;
    }
    EXPECT_TRUE (reachesTop) << "a depth beyond the scale is clamped at 1";

    EXPECT_TRUE (lane.lfos[1].generatedPoints.empty()) << "without generated points: left alone";
    EXPECT_EQ (lane.lfos[2].generatedPoints.size(), 1u) << "a span of 0.001 beat or less: left alone";
}
} // namespace nvtest
