/*
 * Checks how an LFO description becomes a list of curve points, and how LFO spans and the chop
 * range stay pinned to the points of a note. The render tests start from a triangle wave over a
 * plain span and change one or two settings, so the expected points can be worked out by hand. The
 * anchor tests start from a note whose LFO was already rendered, then move or replace its points.
 * Reanchoring looks the point indices up again by time, while refitting moves the spans and the
 * generated wave to where the anchored points now lie.
 */
#include "model/CurveLfoRender.h"
#include "model/Note.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** One sine-like cycle of five straight points. */
CurvePointList triangleShape()
{
    // The first and last values are both 0, so consecutive cycles meet in one shared point.
    return { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1), CurvePoint (1, 0) };
}

// Span and baseline keep their defaults, which the expected points below show to be 0..1 and a
// flat 0.
CurveLfo plainLfo (double cycles)
{
    CurveLfo lfo;
    lfo.cycles = cycles;
    lfo.depth = 1.0;
    lfo.shapePoints = triangleShape();
    return lfo;
}

void expectPoints (const CurvePointList& actual, const std::vector<std::pair<double, double>>& expected, const char* name)
{
    // An ASSERT in a helper returns from the helper only; the calling test goes on, but the loop
    // below cannot index past the shorter list.
    ASSERT_EQ (actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].time, expected[i].first, 1e-9) << name << " #" << i;
        EXPECT_NEAR (actual[i].value, expected[i].second, 1e-9) << name << " #" << i;
    }
}

/** A note with pitch points at the given times (value = 10 x time) and one pitch LFO over 0.2..0.6
    pinned to points 1 and 2, its generated wave rendered over a flat baseline. */
Note noteWithAnchoredLfo()
{
    Note n;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.2, 2.0), CurvePoint (0.6, 6.0), CurvePoint (1.0, 10.0) };
    CurveLfo lfo = plainLfo (1.0);
    lfo.startT = 0.2;
    lfo.endT = 0.6;
    // These match the values of points 1 and 2, so the baseline climbs from 2 to 6. The first
    // peak, a quarter into the span, lands at time 0.3 with value 3 + 1 = 4.
    lfo.startValue = 2.0;
    lfo.endValue = 6.0;
    lfo.startAnchor = 1;
    lfo.endAnchor = 2;
    // Rendering reads the span, values and shape from the LFO, so it comes after they are set.
    lfo.generatedPoints = renderCurveLfo (lfo);
    n.pitchLfos.push_back (lfo);
    return n;
}
} // namespace

TEST (CurveLfoRender, NothingToDrawRendersNothing)
{
    struct Case { const char* name; double cycles, depth, startT, endT; bool shape; };
    // Each case spoils one setting of an otherwise drawable LFO. The first two are small but not
    // zero: 0.04 cycles and a depth of 0.0005 already count as nothing.
    const Case cases[] = {
        { "too few cycles", 0.04, 1.0, 0.0, 1.0, true },
        { "no depth", 2.0, 0.0005, 0.0, 1.0, true },
        { "empty span", 2.0, 1.0, 0.4, 0.4, true },
        { "reversed span", 2.0, 1.0, 0.6, 0.4, true },
        { "no shape", 2.0, 1.0, 0.0, 1.0, false },
        { "NaN cycles", std::nan (""), 1.0, 0.0, 1.0, true },
        { "infinite cycles", HUGE_VAL, 1.0, 0.0, 1.0, true },
        { "NaN depth", 2.0, std::nan (""), 0.0, 1.0, true },
        { "NaN span end", 2.0, 1.0, 0.0, std::nan (""), true },
    };

    for (const auto& c : cases)
    {
        CurveLfo lfo = plainLfo (c.cycles);
        lfo.depth = c.depth;
        lfo.startT = c.startT;
        lfo.endT = c.endT;
        if (! c.shape)
            lfo.shapePoints.clear();
        EXPECT_TRUE (renderCurveLfo (lfo).empty()) << c.name;
    }
}

TEST (CurveLfoRender, HugeCycleCountsDrawABoundedWave)
{
    // Any finite count may come from a saved state; 1e10 once made the point count overflow.
    for (const double cycles : { 1e10, 1e300, 1e5 })
    {
        CurvePointList points;
        EXPECT_NO_THROW (points = renderCurveLfo (plainLfo (cycles))) << cycles;
        EXPECT_FALSE (points.empty()) << cycles;
        // Even the smallest count needs the bound: 1e5 cycles of four new points each would make
        // 400001 points.
        EXPECT_LE (points.size(), 65536u) << cycles;

        for (size_t i = 0; i < points.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (points[i].time) && std::isfinite (points[i].value)) << cycles;
            EXPECT_GE (points[i].time, 0.0);
            EXPECT_LE (points[i].time, 1.0);
        }
    }
}

TEST (CurveLfoRender, WholeHalfAndPartialCycles)
{
    // Two cycles of five points share the one in the middle, giving 2 * 5 - 1 = 9 points, 0.125
    // apart.
    expectPoints (renderCurveLfo (plainLfo (2.0)),
                  { { 0, 0 }, { 0.125, 1 }, { 0.25, 0 }, { 0.375, -1 }, { 0.5, 0 }, { 0.625, 1 }, { 0.75, 0 }, { 0.875, -1 }, { 1.0, 0 } },
                  "two cycles: the joining point appears once");

    // Each cycle is 0.4 wide. The third starts at 0.8 and reaches its peak at 0.9 and its zero
    // crossing at 1.0, which is kept.
    expectPoints (renderCurveLfo (plainLfo (2.5)),
                  { { 0, 0 }, { 0.1, 1 }, { 0.2, 0 }, { 0.3, -1 }, { 0.4, 0 }, { 0.5, 1 }, { 0.6, 0 }, { 0.7, -1 }, { 0.8, 0 }, { 0.9, 1 }, { 1.0, 0 } },
                  "two and a half cycles keep the shape points up to the half");

    // One full cycle would be 2 wide, so shape positions 0, 0.25 and 0.5 fall at 0, 0.5 and 1.0.
    // The zero at 1.0 is left out, though the 2.5 cycles above keep theirs.
    expectPoints (renderCurveLfo (plainLfo (0.5)), { { 0, 0 }, { 0.5, 1 } },
                  "a half cycle drops its tail that falls back to the baseline");
}

TEST (CurveLfoRender, SpeedEnvelope)
{
    // a flat envelope at 1 renders exactly like no envelope
    CurveLfo flat = plainLfo (2.0);
    flat.speedPoints = { CurvePoint (0, 1.0), CurvePoint (1, 1.0) };
    const CurvePointList plain = renderCurveLfo (plainLfo (2.0));
    const CurvePointList withFlat = renderCurveLfo (flat);
    ASSERT_EQ (withFlat.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (withFlat[i].time, plain[i].time);
        EXPECT_DOUBLE_EQ (withFlat[i].value, plain[i].value);
    }

    // half speed throughout draws one of the two cycles, spread over the whole span
    CurveLfo slow = plainLfo (2.0);
    // Speed multiplies the cycle count: 2 cycles at 0.5 leave 1 across the span, with points 0.25
    // apart.
    slow.speedPoints = { CurvePoint (0, 0.5), CurvePoint (1, 0.5) };
    expectPoints (renderCurveLfo (slow), { { 0, 0 }, { 0.25, 1 }, { 0.5, 0 }, { 0.75, -1 }, { 1.0, 0 } }, "half speed");

    // an accelerating envelope packs later cycles closer together
    CurveLfo faster = plainLfo (4.0);
    faster.speedPoints = { CurvePoint (0, 0.5), CurvePoint (1, 2.0) };
    const CurvePointList accel = renderCurveLfo (faster);
    ASSERT_GE (accel.size(), 9u);
    // Each cycle adds four points, so indices 0, 4 and 8 mark the starts of the first and second
    // cycles and the end of the second.
    EXPECT_GT (accel[4].time - accel[0].time, accel[8].time - accel[4].time);
}

TEST (CurveLfoRender, BaselineDepthAndHandles)
{
    // a straight baseline from 0 to 1 carries its slope into the handles
    CurveLfo sloped;
    sloped.cycles = 1.0;
    sloped.depth = 2.0;
    sloped.endValue = 1.0;
    CurvePoint first (0, 0);
    first.handleOutX = 0.1;
    first.handleOutY = 0.5;
    first.handlesBroken = true;
    CurvePoint last (1, 0);
    last.handleInX = -0.1;
    // Both shape values are 0, so the rendered values show the baseline alone and the wave shows
    // up only in the handles.
    sloped.shapePoints = { first, last };

    const CurvePointList r = renderCurveLfo (sloped);
    ASSERT_EQ (r.size(), 2u);
    EXPECT_NEAR (r[0].handleOutX, 0.1, 1e-12);
    // Depth scales the handle's own value, and the baseline slope of 1 adds its time offset: 2.0 *
    // 0.5 + 1 * 0.1 = 1.1.
    EXPECT_NEAR (r[0].handleOutY, 2.0 * 0.5 + 0.1, 1e-12);
    EXPECT_TRUE (r[0].handlesBroken);
    EXPECT_NEAR (r[1].value, 1.0, 1e-12);
    EXPECT_NEAR (r[1].handleInX, -0.1, 1e-12);
    // The incoming handle has no value offset, so what is left is the slope over its time offset:
    // 1 * -0.1.
    EXPECT_NEAR (r[1].handleInY, -0.1, 1e-12);

    // a baseline function replaces the straight line
    CurveLfo overCurve = plainLfo (2.0);
    const CurvePointList onCurve = renderCurveLfo (overCurve, [] (double t) { return 10.0 + t; });
    ASSERT_EQ (onCurve.size(), 9u);
    // Point 1 is the first peak at time 0.125 and point 3 the first trough at 0.375; the function
    // supplies the value the wave is added to.
    EXPECT_NEAR (onCurve[1].value, 10.125 + 1.0, 1e-9);
    EXPECT_NEAR (onCurve[3].value, 10.375 - 1.0, 1e-9);

    // the depth envelope scales the wave by its value at the point's place in the span
    CurveLfo swelling = plainLfo (2.0);
    swelling.depthPoints = { CurvePoint (0, 0), CurvePoint (1, 1) };
    const CurvePointList swell = renderCurveLfo (swelling);
    // At 0.125 the envelope is 0.125, which shrinks the peak of 1 to that height; at 0.875 the
    // trough becomes -0.875.
    EXPECT_NEAR (swell[1].value, 0.125, 1e-9);
    EXPECT_NEAR (swell[7].value, -0.875, 1e-9);
}

TEST (CurveLfoRender, PerpendicularTurnsTheWaveWithTheSlope)
{
    CurveLfo lfo = plainLfo (2.0);
    lfo.endValue = 4.0;
    lfo.perpendicular = true;
    const CurvePointList r = renderCurveLfo (lfo);
    ASSERT_EQ (r.size(), 9u);

    // 45 degrees: atan2 (4 * 0.25, 1); the wave is drawn on a flat baseline, then turned
    const double c = std::cos (std::atan2 (1.0, 1.0));
    EXPECT_NEAR (r[0].time, 0.0, 1e-12);
    EXPECT_NEAR (r[0].value, 0.0, 1e-12);
    // Values are divided by 4 before the turn and multiplied back after it, so the peak (0.125, 1)
    // is turned as (0.125, 0.25). It leans back to a time of about -0.088, before the span starts.
    EXPECT_NEAR (r[1].time, (0.125 - 0.25) * c, 1e-9);
    EXPECT_NEAR (r[1].value, 4.0 * (0.25 + 0.125) * c, 1e-9);
    // The turn keeps lengths, so the flat wave's end at (1, 0) lands at about (0.707, 2.83), short
    // of the straight baseline's end at (1, 4).
    EXPECT_NEAR (r[8].time, c, 1e-9);
    EXPECT_NEAR (r[8].value, 4.0 * c, 1e-9);
}

TEST (CurveLfoAnchors, FindersPickTheRightPoint)
{
    const CurvePointList points { CurvePoint (0.1, 0), CurvePoint (0.115, 0), CurvePoint (0.5, 0), CurvePoint (0.5, 1) };

    struct Case { double time; int expected; };
    // The nearest point wins: 0.11 is 0.005 from index 1 and 0.01 from index 0. Ties go to the
    // lower index, as at 0.1075 and for the two points at 0.5. A distance of 0.019 is still in
    // reach, while 0.52 finds nothing.
    const Case lfoCases[] = { { 0.11, 1 }, { 0.2, -1 }, { 0.1075, 0 }, { 0.5, 2 }, { 0.519, 2 }, { 0.52, -1 } };
    for (const auto& c : lfoCases)
        EXPECT_EQ (CurveLfoAnchorFinder::indexAtTime (points, c.time), c.expected) << c.time;
    EXPECT_EQ (CurveLfoAnchorFinder::indexAtTime ({}, 0.5), -1);

    struct ChopCase { int oldIndex; double time; int expected; };
    // The match is much tighter than for LFOs, though 0.5000005 still finds 0.5. A point found by
    // time beats the old index; with none found, the old index stays if it is valid (1) and
    // becomes -1 if it is not (4).
    const ChopCase chopCases[] = { { 3, 0.5, 2 }, { 0, 0.5000005, 2 }, { 1, 0.3, 1 }, { 4, 0.3, -1 }, { -1, 0.3, -1 }, { 2, 0.115, 1 } };
    for (const auto& c : chopCases)
        EXPECT_EQ (ChopAnchorFinder::indexAtTime (points, c.oldIndex, c.time), c.expected) << c.oldIndex << " " << c.time;
}

TEST (CurveLfoAnchors, ReanchorKeepsAValidOldAnchorWhenNothingIsNear)
{
    Note n = noteWithAnchoredLfo();
    n.pitchLfos[0].startT = 0.35; // no point within 0.02
    n.pitchLfos[0].endAnchor = 7; // no longer a valid index, and 0.6 is found again
    n.pitchLfos.push_back (n.pitchLfos[0]);
    // The second LFO ends 0.2 away from the nearest points and its old index is out of range, so
    // neither route gives an anchor.
    n.pitchLfos[1].endT = 0.8;
    n.pitchLfos[1].endAnchor = 9;
    n.hasChop = true;
    // Point 2 lies exactly here, so it must replace the old index 0 even though that is still
    // valid.
    n.chop.rangeStart = 0.6;
    n.chop.rangeStartAnchor = 0;
    n.chop.rangeEnd = 0.9;
    n.chop.rangeEndAnchor = -1;

    n.reanchorLfos();
    EXPECT_EQ (n.pitchLfos[0].startAnchor, 1);
    EXPECT_EQ (n.pitchLfos[0].endAnchor, 2);
    EXPECT_EQ (n.pitchLfos[1].endAnchor, -1);
    EXPECT_EQ (n.chop.rangeStartAnchor, 2);
    EXPECT_EQ (n.chop.rangeEndAnchor, -1); // unpinned stays unpinned
}

TEST (CurveLfoAnchors, MovingAnchorPointsStretchesAndShiftsTheWave)
{
    Note n = noteWithAnchoredLfo();
    // A copy is needed, because the call below moves the generated points of the note's own LFO.
    const CurvePointList before = n.pitchLfos[0].generatedPoints;

    // same number of points: anchors are kept and the span follows the points
    setNotePitchPoints (n, { CurvePoint (0.0, 0.0), CurvePoint (0.3, 3.0), CurvePoint (0.7, 5.0), CurvePoint (1.0, 10.0) });

    const CurveLfo& lfo = n.pitchLfos[0];
    EXPECT_EQ (lfo.startAnchor, 1);
    EXPECT_EQ (lfo.endAnchor, 2);
    EXPECT_DOUBLE_EQ (lfo.startT, 0.3);
    EXPECT_DOUBLE_EQ (lfo.endT, 0.7);
    EXPECT_DOUBLE_EQ (lfo.startValue, 3.0);
    EXPECT_DOUBLE_EQ (lfo.endValue, 5.0);
    ASSERT_EQ (lfo.generatedPoints.size(), before.size());

    for (size_t i = 0; i < before.size(); ++i)
    {
        // g is the point's place in the old span, 0 at 0.2 and 1 at 0.6. The middle of the wave,
        // at 0.4, has g = 0.5, moves to 0.5 and gets no value shift.
        const double g = (before[i].time - 0.2) / 0.4;
        EXPECT_NEAR (lfo.generatedPoints[i].time, 0.3 + g * 0.4, 1e-12) << i;
        // shifted by +1 at the start and -1 at the end, linearly between
        EXPECT_NEAR (lfo.generatedPoints[i].value, before[i].value + 1.0 - 2.0 * g, 1e-12) << i;
    }
}

TEST (CurveLfoAnchors, OneValidAnchorMovesTimeOnly)
{
    Note n = noteWithAnchoredLfo();
    n.pitchLfos[0].endAnchor = -1;
    const CurvePointList before = n.pitchLfos[0].generatedPoints;

    // Writing the point directly skips what setNotePitchPoints does, so the refit has to be called
    // by hand.
    n.pitchPoints[1] = CurvePoint (0.1, 7.0);
    n.refitLfosToAnchors();

    const CurveLfo& lfo = n.pitchLfos[0];
    EXPECT_DOUBLE_EQ (lfo.startT, 0.1);
    EXPECT_DOUBLE_EQ (lfo.endT, 0.6);
    // The anchored point now has value 7.0, but with only one end pinned neither the baseline nor
    // the wave follows it in value.
    EXPECT_DOUBLE_EQ (lfo.startValue, 2.0);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ (lfo.generatedPoints[i].value, before[i].value) << i;
    EXPECT_NEAR (lfo.generatedPoints.back().time, 0.6, 1e-12);
    EXPECT_NEAR (lfo.generatedPoints.front().time, 0.1, 1e-12);
}

TEST (CurveLfoAnchors, ExpressionLfosAndChopRangeFollowTheirPoints)
{
    Note n;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.75, 1.0) };
    n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (0.4, 0.5), CurvePoint (1.0, 0.5) };
    n.hasChop = true;
    // Chop anchors index the pitch points, so 1 and 2 mean times 0.25 and 0.75.
    n.chop.rangeStartAnchor = 1;
    n.chop.rangeEndAnchor = 2;

    ExprLfo slide;
    slide.type = ExprLfo::kSlide;
    slide.startT = 0.2;
    slide.endT = 0.6;
    // This anchor indexes the slide points: 1 means time 0.4 there, while pitch point 1 lies at
    // 0.25.
    slide.startAnchor = 1;
    slide.generatedPoints = { CurvePoint (0.2, 0.5), CurvePoint (0.6, 0.9) };
    n.exprLfos.push_back (slide);

    n.refitLfosToAnchors();
    EXPECT_DOUBLE_EQ (n.exprLfos[0].startT, 0.4);
    EXPECT_DOUBLE_EQ (n.exprLfos[0].endT, 0.6);
    // The unpinned end stays at 0.6, so the wave is squeezed from 0.2..0.6 into 0.4..0.6.
    EXPECT_NEAR (n.exprLfos[0].generatedPoints[0].time, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ (n.exprLfos[0].generatedPoints[1].value, 0.9); // values are not shifted
    EXPECT_DOUBLE_EQ (n.chop.rangeStart, 0.25);
    EXPECT_DOUBLE_EQ (n.chop.rangeEnd, 0.75);
}

TEST (CurveLfoAnchors, SetPitchPointsSortsAndReanchorsOnCountChange)
{
    Note n = noteWithAnchoredLfo();

    // an extra point before the span shifts the indices: the anchors are found again by time
    setNotePitchPoints (n, { CurvePoint (0.6, 6.0), CurvePoint (0.0, 0.0), CurvePoint (0.1, 1.0),
                             CurvePoint (1.0, 10.0), CurvePoint (0.2, 2.0) });
    ASSERT_EQ (n.pitchPoints.size(), 5u);
    for (size_t i = 1; i < n.pitchPoints.size(); ++i)
        EXPECT_LE (n.pitchPoints[i - 1].time, n.pitchPoints[i].time);
    // Keeping index 1 would have pinned the start to the new point at 0.1; the point at 0.2 is now
    // index 2, and the one at 0.6 is index 3.
    EXPECT_EQ (n.pitchLfos[0].startAnchor, 2);
    EXPECT_EQ (n.pitchLfos[0].endAnchor, 3);
    EXPECT_DOUBLE_EQ (n.pitchLfos[0].startT, 0.2);
    EXPECT_DOUBLE_EQ (n.pitchLfos[0].endT, 0.6);
}

TEST (CurveLfoRender, ExprLfoConversionKeepsTheDescription)
{
    ExprLfo expr;
    expr.type = ExprLfo::kPan;
    expr.startT = 0.1;
    expr.endT = 0.9;
    expr.depth = 0.25;
    expr.cycles = 3.0;
    expr.shapePoints = triangleShape();

    const CurveLfo lfo = toCurveLfo (expr);
    // The conversion supplies a baseline at 0.5, the same centre an empty expression curve reads.
    EXPECT_EQ (lfo.startValue, 0.5);
    EXPECT_EQ (lfo.endT, 0.9);
    EXPECT_EQ (lfo.shapePoints.size(), 5u);
    const CurvePointList r = renderCurveLfo (lfo);
    ASSERT_FALSE (r.empty());
    // The first peak sits one depth above that centre: 0.5 + 0.25 * 1 = 0.75.
    EXPECT_NEAR (r[1].value, 0.75, 1e-9);
}
