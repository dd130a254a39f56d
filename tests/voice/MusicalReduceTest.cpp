/*
 * Samples synthetic pitch curves, written as functions of the beat, and checks what the curve
 * reduction makes of them. In the first test a case's curve goes through musicalReduce, then
 * through checks shared by the whole table, then through the case's own lambda, which sees both
 * input and result. Curve times run from 0 to 1 over the note, so the parameters must carry the
 * same length in beats as the sampled curve. The second test leaves curves aside and hands plain
 * arrays of times and values to fitSegment, which tells its outcome through an error and two
 * handle flags.
 */
#include "voice/MusicalReduce.h"

#include "model/CurveEval.h"
#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
/** A curve sampled every stepBeats over lengthBeats, its times in note time 0..1. */
CurvePointList sampledOverBeats (double lengthBeats, double stepBeats, const std::function<double (double)>& valueAtBeat)
{
    CurvePointList points;
    // Rounded, not truncated: a quotient such as 2.0 / 0.01 that came out just under 200 would
    // otherwise lose the last sample, and the curve would end before time 1.
    const int steps = (int) std::lround (lengthBeats / stepBeats);
    // Both ends are sampled, so there is one point more than there are steps: 2 beats at 0.01 give
    // 201 points, 4 beats at 4/49 give 50.
    for (int i = 0; i <= steps; ++i)
        points.emplace_back (i * stepBeats / lengthBeats, valueAtBeat (i * stepBeats));
    return points;
}

/** A pitch take's parameters at strength 0 over a note of the given length. */
MusicalReduceParams pitchParamsOver (double lengthBeats, double gridBeats = 0.25)
{
    // The other fields keep their defaults, so the cases test the default limits. A grid of 0
    // takes the beat out of play.
    MusicalReduceParams params;
    params.lengthBeats = lengthBeats;
    params.gridBeats = gridBeats;
    return params;
}

/** Whether two neighbouring points lie level with a straight segment between them: a hold. */
bool hasFlatPair (const CurvePointList& points)
{
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. The values are
    // compared exactly: a slightly tilted pair is not a hold, and neither is a level pair bent by
    // a handle.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i].value == points[i + 1].value && points[i].handleOutY == 0.0 && points[i + 1].handleInY == 0.0)
            return true;
    return false;
}

// The time is note time, not beats: beat 1.0 of a 2-beat note is 0.5. The tolerance takes up
// rounding and is far below the sample spacing.
bool hasPointAtTime (const CurvePointList& points, double time)
{
    return std::any_of (points.begin(), points.end(), [time] (const CurvePoint& p) { return std::abs (p.time - time) < 1e-9; });
}

// Two holds meeting at beat 1.0, 0.06 apart: the first one's end lies on the beat.
double holdsMeetingOnTheBeat (double beat)
{
    // The step sits halfway between the samples at 1.00 and 1.01, so rounding in the sample times
    // cannot push the beat's own sample onto the second hold.
    return beat < 1.005 ? 0.0 : 0.06;
}

// A glide of 2 semitones per beat with a 0.2-beat flat stretch (tilted by 0.03) in its middle,
// and the same flat between a rise and a fall.
double flatInAGlide (double beat)
{
    // The pieces join without a jump: 2.0 at beat 1.0, 2.0 + 0.15 x 0.2 = 2.03 at beat 1.2, and
    // 4.43 at the end of a 2.4-beat note.
    if (beat < 1.0) return 2.0 * beat;
    if (beat < 1.2) return 2.0 + 0.15 * (beat - 1.0);
    return 2.03 + 2.0 * (beat - 1.2);
}

// Shares the rise and the flat with flatInAGlide and turns down after them, from 2.03 to -0.37 at
// beat 2.4, so that the direction after the flat is all that differs between the two cases.
double flatOnAPeak (double beat)
{
    return beat < 1.2 ? flatInAGlide (beat) : 2.03 - 2.0 * (beat - 1.2);
}
} // namespace

TEST (MusicalReduce, KeepsHoldsPeaksAndTheBeatAndDropsTheRest)
{
    struct Case
    {
        const char* what;
        CurvePointList input;
        MusicalReduceParams params;
        std::function<void (const CurvePointList& input, const CurvePointList& result)> check;
    };

    // A wobble of 0.01 around 0.5, nearly twelve swings in the two beats.
    const auto jitteryHold = sampledOverBeats (2.0, 0.01, [] (double b) { return 0.5 + 0.01 * std::sin (b * 37.0); });
    // The plain mean of all samples, ends included. The case compares with it to 1e-12, so a
    // reduction that left out or weighted some samples would fail.
    double holdMean = 0.0;
    for (const auto& p : jitteryHold)
        holdMean += p.value / (double) jitteryHold.size();

    // Starts depth below the hold and climbs to it in a straight line over 0.04 beats: for 0.6 the
    // samples are -0.6, -0.45, -0.3, -0.15, then 0.
    const auto scoop = [] (double depth)
    {
        return sampledOverBeats (1.0, 0.01, [depth] (double b) { return b < 0.04 ? -depth * (1.0 - b / 0.04) : 0.0; });
    };

    // The handle is there to show that a curve too short to reduce keeps its shape as well as its
    // points.
    auto twoPoints = nvtest::curve ({ { 0.0, 0.3 }, { 1.0, 0.5 } });
    twoPoints[0].handleOutX = 0.2;
    twoPoints[0].handleOutY = 0.4;

    // Half a sine over 4 beats: 0 at both ends, 2 semitones at beat 2.
    const auto arc = [] (double b) { return 2.0 * std::sin (juce::MathConstants<double>::pi * b / 4.0); };

    const Case cases[] = {
        { "two points come back as they are", twoPoints, pitchParamsOver (1.0),
          [] (const auto& in, const auto& out)
          {
              // A failed ASSERT inside a check leaves that lambda alone; the loop goes on to the
              // next case.
              ASSERT_EQ (out.size(), 2u);
              EXPECT_EQ (out[0].handleOutY, in[0].handleOutY);
              EXPECT_EQ (out[1].value, in[1].value);
          } },
        { "three points on a line keep only the ends", nvtest::curve ({ { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }),
          pitchParamsOver (1.0, 0.0),
          [] (const auto&, const auto& out) { EXPECT_EQ (out.size(), 2u); } },
        { "a whole-take hold is two points at the mean", jitteryHold, pitchParamsOver (2.0),
          [holdMean] (const auto&, const auto& out)
          {
              ASSERT_EQ (out.size(), 2u);
              for (const auto& p : out)
              {
                  EXPECT_NEAR (p.value, holdMean, 1e-12);
                  EXPECT_FALSE (p.hasHandles());
                  EXPECT_FALSE (p.handlesBroken);
              }
          } },
        { "a 0.2-beat flat inside a glide is no hold", sampledOverBeats (2.4, 0.01, flatInAGlide), pitchParamsOver (2.4, 0.0),
          [] (const auto&, const auto& out) { EXPECT_FALSE (hasFlatPair (out)); } },
        { "the same flat between a rise and a fall is a hold", sampledOverBeats (2.4, 0.01, flatOnAPeak),
          pitchParamsOver (2.4, 0.0),
          [] (const auto&, const auto& out) { EXPECT_TRUE (hasFlatPair (out)); } },
        { "a 0.3-semitone scoop into the hold is smoothed away", scoop (0.3), pitchParamsOver (1.0),
          [] (const auto&, const auto& out)
          {
              // The hold takes over the start: the first point stays at time 0 but has the hold's
              // value instead of -0.3.
              ASSERT_EQ (out.size(), 2u);
              EXPECT_EQ (out.front().value, 0.0);
              EXPECT_EQ (out.front().time, 0.0);
          } },
        { "a 0.6-semitone scoop stays", scoop (0.6), pitchParamsOver (1.0),
          [] (const auto&, const auto& out)
          {
              // One point for the scoop's start and two for the ends of the hold.
              ASSERT_GE (out.size(), 3u);
              EXPECT_EQ (out.front().value, -0.6);
              EXPECT_TRUE (hasFlatPair (out));
          } },
        // On the beat the first hold's end becomes a landmark, which may go when it crowds the
        // second hold at nearly its level; off the grid it stays a hold's end, which never goes.
        { "a hold's end on the beat crowding the next hold goes", sampledOverBeats (2.0, 0.01, holdsMeetingOnTheBeat),
          pitchParamsOver (2.0),
          [] (const auto&, const auto& out) { EXPECT_FALSE (hasPointAtTime (out, 0.5)); } },
        { "grid 0: no step on the beat, the hold's end stays", sampledOverBeats (2.0, 0.01, holdsMeetingOnTheBeat),
          pitchParamsOver (2.0, 0.0),
          [] (const auto&, const auto& out) { EXPECT_TRUE (hasPointAtTime (out, 0.5)); } },
        { "a gentle arc of 50 points becomes a few joined by Bezier segments",
          sampledOverBeats (4.0, 4.0 / 49.0, arc), pitchParamsOver (4.0, 0.0),
          [arc] (const auto& in, const auto& out)
          {
              EXPECT_LE (out.size(), 5u);
              EXPECT_TRUE (std::any_of (out.begin(), out.end(), [] (const auto& p) { return p.hasHandles(); }));
              for (const auto& p : out)
                  EXPECT_EQ (p.handlesBroken, p.hasHandles());
              // Measured at the input's own times, so the segments must follow the arc between the
              // kept points too. The arc takes beats, hence time x 4.
              for (const auto& p : in)
                  EXPECT_NEAR (evalPitchCurve (out, p.time), arc (p.time * 4.0), 0.05) << p.time;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto input = c.input;
        const auto result = musicalReduce (input, c.params);

        EXPECT_LE (result.size(), input.size());
        // Must stop the test here, since front() and back() below are undefined on an empty
        // result.
        ASSERT_GE (result.size(), 2u);
        EXPECT_EQ (result.front().time, input.front().time);
        EXPECT_EQ (result.back().time, input.back().time);
        c.check (input, result);
    }
}

TEST (MusicalReduce, FitSegmentTriesALineFirstAndKeepsItsHandlesInTheSpan)
{
    struct Case
    {
        const char* what;
        // Points, not steps: 3 points are 2 steps, 4001 points are 4000.
        int points;
        std::function<double (double)> valueAt;
        bool fits;
        bool curved;
        bool handlesAtTheTop;
    };

    const Case cases[] = {
        { "fewer than 3 steps", 3, [] (double u) { return u; }, false, false, false },
        { "more than 4000 steps", 4002, [] (double u) { return 0.2 * u; }, false, false, false },
        { "exactly 4000 steps of a small rise: a line", 4001, [] (double u) { return 0.2 * u; }, true, false, false },
        { "a steep line: a Bezier through it", 20, [] (double u) { return 3.0 * u; }, true, true, false },
        // a cubic reaches a sine hump's top only with handles a third above it: they stop at the top
        { "a hump: handles held to its top", 40, [] (double u) { return std::sin (3.14159 * u); }, false, true, true },
    };

    constexpr double tolerance = 0.02;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<double> times, values;
        for (int k = 0; k < c.points; ++k)
        {
            // The span runs from 0.2 to 0.7, not from 0, so that handles given as absolute times
            // instead of offsets would show.
            times.push_back (0.2 + 0.5 * k / (c.points - 1));
            values.push_back (c.valueAt ((double) k / (c.points - 1)));
        }

        const auto fit = fitSegment (times, values, 0, c.points - 1, MusicalReduceParams(), tolerance);

        // The error and the handle flags are separate answers: the hump is given handles and still
        // misses the tolerance.
        EXPECT_EQ (fit.rmsError <= tolerance, c.fits);
        EXPECT_EQ (fit.outSet, c.curved);
        EXPECT_EQ (fit.inSet, c.curved);

        if (! c.curved)
            continue;

        // The out handle is an offset forward from the first point, the in handle an offset back
        // from the last, so its x is negative. With both inside the span, the cubic's time cannot
        // run backwards.
        const double span = times.back() - times.front();
        // The highest sample, not the true peak: 40 points straddle the middle of the hump, so
        // this is about 0.9992.
        const double top = *std::max_element (values.begin(), values.end());
        EXPECT_TRUE (fit.outX >= 0.0 && fit.outX <= span);
        EXPECT_TRUE (fit.inX >= -span && fit.inX <= 0.0);
        EXPECT_LE (values.front() + fit.outY, top);
        EXPECT_LE (values.back() + fit.inY, top);

        if (c.handlesAtTheTop)
        {
            // With both handles at the top and both ends near 0, the cubic peaks at three quarters
            // of the top, which is why this case does not fit.
            EXPECT_DOUBLE_EQ (values.front() + fit.outY, top);
            EXPECT_DOUBLE_EQ (values.back() + fit.inY, top);
        }
    }
}
