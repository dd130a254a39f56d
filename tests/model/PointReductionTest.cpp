#include "model/PointReduction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<RdpSample> samplesOf (std::initializer_list<RdpSample> s) { return s; }

CurvePoint handled (double t, double v)
{
    CurvePoint p (t, v);
    p.handleInX = -0.01;
    p.handleInY = 0.2;
    p.handleOutX = 0.01;
    p.handleOutY = -0.2;
    p.handlesBroken = true;
    return p;
}

/** A recorded-looking lane: two slow waves with a little deterministic jitter. */
CurvePointList wavyCurve (int count)
{
    juce::Random random (7);
    CurvePointList points;
    for (int i = 0; i < count; ++i)
    {
        const double t = i * 0.05;
        points.emplace_back (t, 0.5 + 0.3 * std::sin (t * 1.3) + 0.1 * std::sin (t * 7.1)
                                    + 0.01 * (random.nextDouble() - 0.5));
    }
    return points;
}

Note noteWithPitch (CurvePointList pitch)
{
    Note n;
    n.startBeat = 2.0;
    n.lengthBeats = 3.0;
    n.pitchPoints = std::move (pitch);
    return n;
}

/** Every interior point that is not broken carries the central-difference tangent of its
    neighbours, a third of it on each side. */
void expectCatmullRomHandles (const CurvePointList& points)
{
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto& p = points[i];
        if (p.handlesBroken || ! p.hasHandles())
            continue;

        EXPECT_NEAR (p.handleOutX, (points[i + 1].time - points[i - 1].time) / 6.0, 1e-9) << i;
        EXPECT_NEAR (p.handleOutY, (points[i + 1].value - points[i - 1].value) / 6.0, 1e-9) << i;
        EXPECT_DOUBLE_EQ (p.handleInX, -p.handleOutX);
        EXPECT_DOUBLE_EQ (p.handleInY, -p.handleOutY);
    }
}
} // namespace

TEST (PointReduction, RdpKeepsWhatLiesBeyondTheToleranceFromTheSegment)
{
    struct Case
    {
        const char* what;
        std::vector<RdpSample> samples;
        double epsilon;
        std::vector<int> expected;
    };

    const Case cases[] = {
        { "empty", {}, 0.1, {} },
        { "single", samplesOf ({ { 1, 1 } }), 0.1, { 0 } },
        { "collinear, small tolerance", samplesOf ({ { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 5, 5 } }), 1e-9, { 0, 4 } },
        { "collinear, large tolerance", samplesOf ({ { 0, 0 }, { 1, 0.5 }, { 2, 1 }, { 4, 2 } }), 10.0, { 0, 3 } },
        { "exactly epsilon away is dropped", samplesOf ({ { 0, 0 }, { 1, 0.5 }, { 2, 0 } }), 0.5, { 0, 2 } },
        { "a little more is kept", samplesOf ({ { 0, 0 }, { 1, 0.5 + 1e-9 }, { 2, 0 } }), 0.5, { 0, 1, 2 } },
        // (3, 1) lies 1 from the chord's line but projects past its end: sqrt 2 from (2, 0)
        { "beyond the chord's end", samplesOf ({ { 0, 0 }, { 3, 1 }, { 2, 0 } }), 1.2, { 0, 1, 2 } },
        { "closed shape, near", samplesOf ({ { 0, 0 }, { 1, 1 }, { 0, 0 } }), 1.5, { 0, 2 } },
        { "closed shape, far", samplesOf ({ { 0, 0 }, { 1, 1 }, { 0, 0 } }), 1.4, { 0, 1, 2 } },
        // two samples 1 from the chord: the first wins, the second then lies 0.45 from (1,1)-(3,0)
        { "first of equal maxima", samplesOf ({ { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 0 } }), 0.9, { 0, 1, 3 } },
        { "both sides reduced again",
          samplesOf ({ { 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, 5 }, { 4, 0 }, { 5, -1 }, { 6, 0 } }), 0.5,
          { 0, 1, 2, 3, 4, 5, 6 } },
        { "negative tolerance keeps everything", samplesOf ({ { 0, 0 }, { 1, 0 }, { 2, 0 } }), -1.0, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rdpSimplify (c.samples, c.epsilon), c.expected) << c.what;
        EXPECT_EQ (rdpCountKept (c.samples, c.epsilon), (int) c.expected.size()) << c.what;
    }
}

TEST (PointReduction, RdpMarkKeptSetsOnlyFlagsStrictlyBetweenItsEnds)
{
    const auto samples = samplesOf ({ { 0, 0 }, { 1, 3 }, { 2, 0 }, { 3, 3 }, { 4, 0 } });
    RdpKeptFlags kept (1, 0u);
    rdpMarkKept (samples, 1, 3, 0.5, kept);
    EXPECT_EQ (kept[0], 1u << 2);

    // out-of-range ends are refused rather than read past the list
    RdpKeptFlags untouched (1, 0u);
    rdpMarkKept (samples, -1, 9, 0.5, untouched);
    EXPECT_EQ (untouched[0], 0u);
}

TEST (PointReduction, LongCurveWithZeroToleranceKeepsEverySample)
{
    // A strictly convex run keeps every sample at tolerance 0; the marking must cope with tens
    // of thousands of kept samples in one reduction.
    std::vector<RdpSample> samples;
    for (int i = 0; i < 40000; ++i)
        samples.push_back ({ (double) i, std::sqrt ((double) i) * 100.0 });

    EXPECT_EQ (rdpCountKept (samples, 0.0), 40000);
}

TEST (PointReduction, PointsToCountKeepsTheEndsAndNoMoreThanAsked)
{
    const auto curve = wavyCurve (400);

    for (int target : { -5, 0, 1, 2, 3, 8, 17, 64, 399 })
    {
        const auto reduced = simplifyPointsToCount (curve, target);
        const int allowed = std::max (target, 2);

        ASSERT_GE (reduced.size(), 2u) << target;
        EXPECT_LE ((int) reduced.size(), allowed) << target;
        EXPECT_EQ (reduced.front().time, curve.front().time) << target;
        EXPECT_EQ (reduced.back().time, curve.back().time) << target;

        // every kept point is one of the curve's own, in order, without handles
        size_t next = 0;
        for (const auto& p : reduced)
        {
            while (next < curve.size() && curve[next].time != p.time)
                ++next;
            ASSERT_LT (next, curve.size()) << target;
            EXPECT_EQ (p.value, curve[next].value);
            EXPECT_FALSE (p.hasHandles() || p.handlesBroken || p.isOrigin);
        }
    }

    // the search stops at an exact hit when one exists: a wavy curve reaches its target
    EXPECT_EQ (simplifyPointsToCount (curve, 17).size(), 17u);
}

TEST (PointReduction, PointsToCountLeavesShortCurvesAndClearsHandlesOtherwise)
{
    const CurvePointList two { handled (0.0, 0.2), handled (1.0, 0.8) };

    // at least as many asked as there are: the very same points, handles included
    const auto same = simplifyPointsToCount (two, 2);
    ASSERT_EQ (same.size(), 2u);
    EXPECT_TRUE (same[0].hasHandles() && same[0].handlesBroken);

    // fewer asked: never fewer than two, and the handles go
    const auto cleared = simplifyPointsToCount (two, 1);
    ASSERT_EQ (cleared.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (cleared[i].time, two[i].time);
        EXPECT_EQ (cleared[i].value, two[i].value);
        EXPECT_FALSE (cleared[i].hasHandles() || cleared[i].handlesBroken);
    }
}

TEST (PointReduction, GrowthStopsAtTheCeilingWhenNoToleranceIsEnough)
{
    // Swings of 10 lie far beyond the search ceiling of 1: no tolerance tried keeps few enough
    // points, so the result keeps them all rather than searching forever.
    CurvePointList zigzag;
    for (int i = 0; i <= 10; ++i)
        zigzag.emplace_back (i, (i % 2) * 10.0);

    EXPECT_EQ (simplifyPointsToCount (zigzag, 3).size(), 11u);
}

TEST (PointReduction, NotePitchOfALevelCurveBecomesTwoPlainPoints)
{
    const auto note = noteWithPitch ({ CurvePoint (0.0, 2.0), CurvePoint (0.3, 2.0), CurvePoint (0.6, 2.0),
                                       CurvePoint (1.0, 2.0) });
    const auto reduced = simplifyNotePitchToCount (note, 3);

    ASSERT_EQ (reduced.size(), 2u);
    EXPECT_EQ (reduced[0].time, 0.0);
    EXPECT_EQ (reduced[1].time, 1.0);
    for (const auto& p : reduced)
    {
        EXPECT_NEAR (p.value, 2.0, 1e-12);
        EXPECT_FALSE (p.hasHandles() || p.handlesBroken || p.isOrigin);
    }

    // enough points asked: the pitch points as they are
    EXPECT_EQ (simplifyNotePitchToCount (note, 4).size(), 4u);
}

TEST (PointReduction, NotePitchFitsSmoothHandlesAndHoldsFlatStretches)
{
    // A straight rise to 7 semitones over the first 0.3, then held.
    const auto riseAndHold = noteWithPitch ({ CurvePoint (0.0, 0.0), CurvePoint (0.3, 7.0), CurvePoint (0.65, 7.0),
                                              CurvePoint (1.0, 7.0) });
    const auto reduced = simplifyNotePitchToCount (riseAndHold, 3);

    ASSERT_EQ (reduced.size(), 3u);
    EXPECT_NEAR (reduced[1].time, 0.3, 1e-12);
    EXPECT_NEAR (reduced[1].value, 7.0, 1e-9);

    // first point: tangent towards its only neighbour, no incoming handle
    EXPECT_NEAR (reduced[0].handleOutX, 0.3 / 2 / 3, 1e-9);
    EXPECT_NEAR (reduced[0].handleOutY, 7.0 / 2 / 3, 1e-9);
    EXPECT_EQ (reduced[0].handleInX, 0.0);
    EXPECT_FALSE (reduced[0].handlesBroken);

    // corner: smooth on the rising side, level on the held side, so its handles are broken
    EXPECT_NEAR (reduced[1].handleInX, -1.0 / 2 / 3, 1e-9);
    EXPECT_NEAR (reduced[1].handleInY, -7.0 / 2 / 3, 1e-9);
    EXPECT_EQ (reduced[1].handleOutX, 0.0);
    EXPECT_EQ (reduced[1].handleOutY, 0.0);
    EXPECT_TRUE (reduced[1].handlesBroken);

    // last point: the held stretch keeps it without handles
    EXPECT_FALSE (reduced[2].hasHandles() || reduced[2].handlesBroken);

    // a curved line keeps Catmull-Rom handles at every smooth point
    CurvePointList wave;
    for (int i = 0; i <= 20; ++i)
        wave.emplace_back (i / 20.0, 5.0 * std::sin (i / 20.0 * 6.0));
    const auto fitted = simplifyNotePitchToCount (noteWithPitch (wave), 7);
    EXPECT_LE (fitted.size(), 7u);
    EXPECT_GE (fitted.size(), 5u);
    expectCatmullRomHandles (fitted);
}

TEST (PointReduction, NotePitchFollowsAVibratoLfo)
{
    auto note = noteWithPitch ({ CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) });

    CurveLfo vibrato;
    vibrato.startT = 0.25;
    vibrato.endT = 0.75;
    for (int i = 0; i <= 100; ++i)
    {
        const double t = 0.25 + 0.5 * i / 100.0;
        vibrato.generatedPoints.emplace_back (t, std::sin ((t - 0.25) / 0.5 * 4.0 * juce::MathConstants<double>::twoPi));
    }
    note.pitchLfos.push_back (vibrato);

    const auto reduced = simplifyNotePitchToCount (note, 2 /* below the 3 points */);
    EXPECT_EQ (reduced.size(), 2u);

    // with room for the wave, the fit follows it inside its range and stays level outside
    note.pitchPoints.resize (40, CurvePoint (1.0, 0.0));
    const auto followed = simplifyNotePitchToCount (note, 30);
    double swing = 0.0;
    for (const auto& p : followed)
    {
        if (p.time < 0.25 || p.time > 0.75)
        {
            EXPECT_NEAR (p.value, 0.0, 1e-9) << p.time;
        }
        swing = std::max (swing, std::abs (p.value));
    }
    EXPECT_GT (swing, 0.9);
}

TEST (PointReduction, PitchSpanFitsOnlyItsOwnStretch)
{
    CurvePointList wave;
    for (int i = 0; i <= 40; ++i)
        wave.emplace_back (i / 40.0, 3.0 * std::sin (i / 40.0 * 9.0));
    const auto note = noteWithPitch (wave);

    for (int target : { 2, 4, 9 })
    {
        const auto span = simplifyPitchSpanToCount (note, 0.25, 0.5, target);

        ASSERT_GE (span.size(), 2u) << target;
        EXPECT_LE ((int) span.size(), target);
        EXPECT_DOUBLE_EQ (span.front().time, 0.25);
        EXPECT_DOUBLE_EQ (span.back().time, 0.75);
        EXPECT_NEAR (span.front().value, note.pitchOffsetAtNormalised (0.25), 1e-9);
        EXPECT_NEAR (span.back().value, note.pitchOffsetAtNormalised (0.75), 1e-9);
        expectCatmullRomHandles (span);  // handle times scaled by the span's length
    }
}
