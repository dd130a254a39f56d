/*
 * Checks three ways of thinning a curve: by mode through reduceCurvePoints, by refitting plateaus
 * and stretches through refitExpressionCurve, and by distance to a chord through rdpKeepMask and
 * rdpMarkKept. The lanes are synthetic, with seeded jitter, so a failing one can be built again
 * exactly. The reducers work in place, so a test that compares before and after keeps its own copy
 * of the input. Expected results come from the geometry of the input, and most tolerances sit just
 * either side of a known distance.
 */
#include "voice/CurveReduction.h"

#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{
/** A lane of `count` events 0.01 beat apart rising from 0.2 to 0.8, each off by up to
    `jitter`. */
CurvePointList jitteryRamp (int count, double jitter, int seed)
{
    juce::Random random (seed);
    CurvePointList points;
    // The slope divides by count - 1, so count must be at least 2.
    for (int i = 0; i < count; ++i)
        points.emplace_back (i * 0.01, 0.2 + 0.6 * i / (count - 1) + (random.nextDouble() * 2.0 - 1.0) * jitter);
    return points;
}

bool sameCurve (const CurvePointList& a, const CurvePointList& b)
{
    // The sizes are compared first because this form of std::equal takes no end for the second
    // range and would read past a shorter b. Values are compared exactly, so a point holding NaN
    // never equals even itself.
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(), [] (const CurvePoint& p, const CurvePoint& q)
                          {
                              return p.time == q.time && p.value == q.value && p.handleInX == q.handleInX
                                     && p.handleInY == q.handleInY && p.handleOutX == q.handleOutX
                                     && p.handleOutY == q.handleOutY && p.handlesBroken == q.handlesBroken;
                          });
}

/** A dense lane (every 0.02 beat over 16 beats) that jumps to a new level now and then (after
    0.8 beat on average) and jitters by up to 0.005 around it. */
CurvePointList randomLane (int seed)
{
    juce::Random random (seed);
    CurvePointList points;
    double level = 0.5;
    for (int i = 0; i <= 800; ++i)
    {
        // One step in 40 jumps on average, and 40 steps of 0.02 beat give the 0.8 beat. Between
        // jumps the level holds, which leaves long flat stretches for a refit to replace.
        if (random.nextInt (40) == 0)
            level = random.nextDouble();
        points.emplace_back (i * 0.02, level + (random.nextDouble() * 2.0 - 1.0) * 0.005);
    }
    return points;
}
} // namespace

TEST (CurveReduction, ReducesByModeAndThinsLongLanesFirst)
{
    struct Case
    {
        const char* what;
        CurvePointList input;
        int mode;
        double scale;
        std::function<void (const CurvePointList& input, const CurvePointList& result)> check;
    };

    auto twoPoints = nvtest::curve ({ { 0.0, 0.3 }, { 1.0, 0.9 } });
    // A handle set by hand lets sameCurve show that handles survive too, not only times and
    // values.
    twoPoints[0].handleOutX = 0.2;

    const double notANumber = std::numeric_limits<double>::quiet_NaN(), infinite = std::numeric_limits<double>::infinity();
    auto broken = jitteryRamp (50, 0.01, 3);
    // Value, time and handle are each spoiled on a different point, so each kind of bad number has
    // to be caught by itself.
    broken[10].value = notANumber;
    broken[20].time = infinite;
    broken[30].handleOutY = notANumber;

    const auto untouched = [] (const auto& in, const auto& out) { EXPECT_TRUE (sameCurve (in, out)); };

    // The two long lanes bracket the count at which thinning starts: at scale 0.01 the jitter of
    // 0.0005 survives in 4000 events, while 5000 collapse to ten points or fewer. In the Geometric
    // row, 0.52 lies 0.02 off the line between the ends and stays; 0.51 then lies exactly on the
    // line from (1, 0.52) to (3, 0.5) and goes, leaving three points.
    const Case cases[] = {
        { "Off leaves the curve alone", jitteryRamp (300, 0.05, 1), kSimplifyOff, 1.0, untouched },
        { "two points are left alone", twoPoints, kSimplifyMusical, 1.0, untouched },
        // jitter under the thinning tolerance goes before the tiny tolerance of the mode is used
        { "5000 events are thinned first", jitteryRamp (5000, 0.0005, 2), kSimplifyGeometric, 0.01,
          [] (const auto&, const auto& out) { EXPECT_LE (out.size(), 10u); } },
        { "4000 events are not", jitteryRamp (4000, 0.0005, 2), kSimplifyGeometric, 0.01,
          [] (const auto&, const auto& out) { EXPECT_GT (out.size(), 1000u); } },
        { "Geometric keeps what lies beyond its tolerance", nvtest::curve ({ { 0, 0.5 }, { 1, 0.52 }, { 2, 0.51 }, { 3, 0.5 } }),
          kSimplifyGeometric, 1.0, [] (const auto&, const auto& out) { EXPECT_EQ (out.size(), 3u); } },
        { "points that are not numbers go", broken, kSimplifyMusical, 1.0,
          [] (const auto&, const auto& out)
          {
              for (const auto& p : out)
                  EXPECT_TRUE (std::isfinite (p.time) && std::isfinite (p.value) && std::isfinite (p.handleOutY));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The reduction overwrites its argument, so it gets a copy and c.input stays whole for the
        // check.
        auto points = c.input;
        reduceCurvePoints (points, c.mode, 0.0, 0.0, 1.0, 0.25, false, false, c.scale);

        EXPECT_LE (points.size(), c.input.size());
        c.check (c.input, points);
    }
}

TEST (CurveReduction, RefitFlattensPlateausAndSnapsThemToTheEnds)
{
    struct Case
    {
        const char* what;
        double level;
        int plateauSteps; // of 1/64 beat
        double expectedLevel;
    };

    // A plateau shorter than 0.12 beat is refitted as a straight span between its raw ends instead.
    const Case cases[] = {
        { "0.97 snaps to 1", 0.97, 16, 1.0 },
        { "0.03 snaps to 0", 0.03, 16, 0.0 },
        { "0.6 stays at its mean", 0.6, 16, 0.6 },
        { "0.125 beat is long enough", 0.97, 8, 1.0 },
        { "0.109 beat is too short", 0.97, 7, 0.97 },
    };

    // A power of two is exact in binary, so sums and differences of these times carry no rounding
    // and the plateau's length can be compared with EXPECT_EQ.
    constexpr double step = 1.0 / 64.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A steep rise to the plateau, the plateau wobbling by 0.005 around its level, a steep fall.
        const double away = c.level > 0.5 ? c.level - 0.5 : c.level + 0.5;
        // For level 0.97 the flanks start and end at 0.47 and move 0.125 a step. With 16 steps the
        // plateau runs from 4/64 to 20/64 beat, a quarter beat.
        CurvePointList points;
        for (int i = 0; i <= 4; ++i)
            points.emplace_back (i * step, away + (c.level - away) * i / 4.0);
        // Both ends of the plateau belong to the flanks, so only the inner points are added here.
        // With 16 steps, eight lie below the level and seven above, which pulls a plain mean down
        // by about 0.0003, inside the 1e-3 allowed below.
        for (int i = 1; i < c.plateauSteps; ++i)
            points.emplace_back ((4 + i) * step, c.level + (i % 2 == 0 ? 0.005 : -0.005));
        for (int i = 0; i <= 4; ++i)
            points.emplace_back ((4 + c.plateauSteps + i) * step, c.level + (away - c.level) * i / 4.0);

        ExprRefitParams params;
        params.spikeThreshold = 1.0;
        EXPECT_TRUE (refitExpressionCurve (points, params));

        // No two neighbours of the input share a value, so an equal pair can only have been made
        // by the refit.
        const auto flat = std::adjacent_find (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b)
                                              { return a.value == b.value; });

        ASSERT_NE (flat, points.end());
        EXPECT_NEAR (flat->value, c.expectedLevel, 1e-3);
        // The refit must keep the plateau's own end times: 16 steps still give exactly 0.25 beat.
        EXPECT_EQ ((flat + 1)->time - flat->time, c.plateauSteps * step);
        EXPECT_EQ (flat->handleOutY, 0.0);
        EXPECT_EQ ((flat + 1)->handleInY, 0.0);
    }
}

TEST (CurveReduction, RefitWithASpanLimitReplacesNoLongerStretch)
{
    for (int seed : { 1, 2, 3, 4, 5, 6 })
    {
        SCOPED_TRACE (seed);
        auto limited = randomLane (seed);
        // Both runs start from the same lane, so the span limit is the only thing that differs
        // between them.
        auto unlimited = limited;

        ExprRefitParams params;
        params.lengthBeats = 1.0;
        params.maxSpanBeats = 0.75;
        EXPECT_TRUE (refitExpressionCurve (limited, params));

        // Zero lifts the limit.
        params.maxSpanBeats = 0.0;
        refitExpressionCurve (unlimited, params);

        // The lane's own points lie 0.02 beat apart: a wider gap is a replaced stretch.
        const auto widestGap = [] (const CurvePointList& points)
        {
            // Assumes points in time order; fewer than two points give 0.
            double widest = 0.0;
            for (size_t i = 1; i < points.size(); ++i)
                widest = std::max (widest, points[i].time - points[i - 1].time);
            return widest;
        };

        EXPECT_LE (widestGap (limited), 0.75 + 1e-9);
        EXPECT_GT (widestGap (unlimited), 0.75) << "the lanes have stretches the limit must split";
    }
}

TEST (CurveReduction, RdpKeepMaskMeasuresToTheLineNotTheSegment)
{
    // (3, 1) lies 1 from the line through (0, 0) and (2, 0), but sqrt 2 from the segment's end.
    const std::vector<RdpSample> beyondTheEnd { { 0, 0 }, { 3, 1 }, { 2, 0 } };
    // The ends meet: distances are to the first end.
    const std::vector<RdpSample> closed { { 0, 0 }, { 1, 1 }, { 0, 0 } };

    struct Case
    {
        const std::vector<RdpSample>* samples;
        double tolerance;
        bool keptByLine, keptBySegment;
    };

    // Tolerances 0.9, 1.2 and 1.5 lie below both distances of the first list, between them, and
    // above both, so only the middle row tells the line from the segment. For the closed list, 1.4
    // and 1.5 sit either side of sqrt 2, and both measures agree.
    const Case cases[] = {
        { &beyondTheEnd, 0.9, true, true },
        { &beyondTheEnd, 1.2, false, true },
        { &beyondTheEnd, 1.5, false, false },
        { &closed, 1.4, true, true },
        { &closed, 1.5, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tolerance);
        const auto mask = rdpKeepMask (*c.samples, c.tolerance);
        ASSERT_EQ (mask.size(), 3u);
        // The two ends are kept at any of these tolerances, even where the middle goes.
        EXPECT_TRUE (mask[0] && mask[2]);
        EXPECT_EQ (mask[1], c.keptByLine);

        // The flags are bits packed into words, and one zeroed word is enough for three samples.
        // The range 0 to 2 names the first and last sample, both included.
        RdpKeptFlags segmentKept (1, 0u);
        rdpMarkKept (*c.samples, 0, 2, c.tolerance, segmentKept);
        EXPECT_EQ ((segmentKept[0] >> 1) & 1u, c.keptBySegment ? 1u : 0u);
    }

    // Too few samples to form a line: none gives an empty mask, and a lone one is kept.
    EXPECT_TRUE (rdpKeepMask ({}, 0.1).empty());
    EXPECT_EQ (rdpKeepMask ({ { 1, 1 } }, 0.1), std::vector<bool> { true });
}
