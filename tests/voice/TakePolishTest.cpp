/*
 * Checks TakePolish on small hand-made pitch curves: which points it snaps, moves, drops or keeps,
 * and what it returns. A case builds a note from a point list, sometimes hangs LFOs on it, and
 * lets TakePolish rewrite the note in place with a beat grid and settings. It then reads back the
 * points and the LFO anchors. Anchors are indices into the point list, so dropping a point means
 * they must be renumbered or cleared. The checks therefore look points up by time and value, or
 * follow an anchor to its point's time.
 */
#include "voice/TakePolish.h"

#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using nvtest::curve;

// Grid handed to TakePolish as its second argument, in beats. Tests that pass 0.0 instead switch
// the time grid off, so points can't move in time.
constexpr double kQuarterBeat = 0.25;

// With the default start 0 and length of one beat, a point's curve time equals its beat, so grid
// results can be read straight off the points.
Note polishNote (CurvePointList points, double startBeat = 0.0, double lengthBeats = 1.0)
{
    Note note;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    note.pitchPoints = std::move (points);
    return note;
}

// Times are in curve time and anchors are indices into pitchPoints; the two are set independently
// so that a test can make them disagree.
CurveLfo lfoOver (double t0, double t1, int anchor0, int anchor1)
{
    CurveLfo lfo;
    lfo.startT = t0;
    lfo.endT = t1;
    lfo.startAnchor = anchor0;
    lfo.endAnchor = anchor1;
    return lfo;
}

// Searches the whole curve rather than one index, because polishing may drop earlier points and
// shift the rest.
bool hasPointAt (const Note& note, double time, double value)
{
    for (const auto& p : note.pitchPoints)
        if (std::abs (p.time - time) < 1e-9 && std::abs (p.value - value) < 1e-9)
            return true;

    return false;
}

/** A steady rise from 0 to 2 semitones over one beat that rests at 1 semitone on the way. */
Note riseWithPlateau (double plateauStart, double plateauEnd)
{
    // The straight rise is value = 2 x time. A plateau from 0.45 to 0.55 strays from it by only
    // 0.1 semitone at its ends (0.9 and 1.1 against 1.0), one from 0.35 to 0.65 by 0.3.
    return polishNote (curve ({ { 0.0, 0.0 }, { 0.2, 0.4 }, { plateauStart, 1.0 }, { plateauEnd, 1.0 },
                                { 0.8, 1.6 }, { 1.0, 2.0 } }));
}

// mostPoints is the count before polishing, which may not grow. An anchor is either -1 or a valid
// index, so on an empty curve only -1 passes.
void expectValidAndFinite (const Note& note, size_t mostPoints)
{
    EXPECT_LE (note.pitchPoints.size(), mostPoints);

    for (const auto& p : note.pitchPoints)
        for (double v : { p.time, p.value, p.handleInX, p.handleInY, p.handleOutX, p.handleOutY })
            EXPECT_TRUE (std::isfinite (v));

    for (const auto& lfo : note.pitchLfos)
        for (int anchor : { lfo.startAnchor, lfo.endAnchor })
        {
            EXPECT_GE (anchor, -1);
            EXPECT_LT (anchor, (int) note.pitchPoints.size());
        }
}
} // namespace

TEST (TakePolish, SnapsNearStepValuesOntoThePitchGrid)
{
    const struct
    {
        // snapFraction is a share of pitchStep: with 0.35 and step 1, 2.3 lies 0.3 from 2 and
        // snaps, while 2.4 lies 0.4 away and stays. With step 12/19 (about 0.632), 1.3 is 0.037
        // from two steps (1.263) and snaps there.
        double value, snapFraction, pitchStep, expected;
        bool changed;
    } cases[] {
        { 2.3, 0.35, 1.0, 2.0, true },
        { 2.4, 0.35, 1.0, 2.4, false },
        { -2.3, 0.35, 1.0, -2.0, true },
        { 2.3, 0.0, 1.0, 2.3, false },
        { 2.3, 1e-9, 1.0, 2.3, false },
        { 1.3, 0.35, 12.0 / 19.0, 2.0 * 12.0 / 19.0, true },
        // A grid of no step, or of a step that is not a number, snaps nothing and writes no NaN.
        { 2.3, 0.35, 0.0, 2.3, false },
        { 2.3, 0.35, std::numeric_limits<double>::quiet_NaN(), 2.3, false },
        { 2.3, 0.35, std::numeric_limits<double>::infinity(), 2.3, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.value << " step " << c.pitchStep << " fraction " << c.snapFraction);
        // A peak between two rests: kept, and on a quarter beat, so only the snap can change it.
        Note note = polishNote (curve ({ { 0.0, 0.0 }, { 0.5, c.value }, { 1.0, 0.0 } }));
        TakePolishSettings settings;
        settings.snapFraction = c.snapFraction;
        settings.pitchStep = c.pitchStep;

        EXPECT_EQ (TakePolish (note, kQuarterBeat, settings), c.changed);
        ASSERT_EQ (note.pitchPoints.size(), 3u);
        EXPECT_DOUBLE_EQ (note.pitchPoints[1].value, c.expected);
        expectValidAndFinite (note, 3);
    }
}

TEST (TakePolish, EmptiesAFlatCurveUnlessAnLfoRidesOnIt)
{
    const auto flat = curve ({ { 0.0, 0.01 }, { 0.3, -0.02 }, { 0.7, 0.015 }, { 1.0, 0.0 } });
    Note note = polishNote (flat);
    EXPECT_TRUE (TakePolish (note, kQuarterBeat, {}));
    EXPECT_TRUE (note.pitchPoints.empty());

    Note withLfo = polishNote (flat);
    // Anchors 0 and 3 are the first and last point, so emptying this curve would leave the LFO
    // nothing to ride on.
    withLfo.pitchLfos = { lfoOver (0.0, 1.0, 0, 3) };
    EXPECT_FALSE (TakePolish (withLfo, kQuarterBeat, {}));
    EXPECT_EQ (withLfo.pitchPoints.size(), 4u);

    // A two-point curve that is not flat has nothing to polish.
    Note two = polishNote (curve ({ { 0.0, 0.3 }, { 1.0, 0.4 } }));
    EXPECT_FALSE (TakePolish (two, kQuarterBeat, {}));
    EXPECT_EQ (two.pitchPoints[0].value, 0.3);
}

TEST (TakePolish, PointsAnLfoRidesOnNeverMove)
{
    // Off-grid, near-step and in the middle of a line: every one would change without the LFO.
    const auto points = curve ({ { 0.0, 0.0 }, { 0.21, 0.3 }, { 0.31, 0.5 }, { 0.42, 0.7 }, { 0.53, 2.2 },
                                 { 0.8, 0.1 }, { 1.0, 0.0 } });
    Note note = polishNote (points);
    note.pitchLfos = { lfoOver (0.21, 0.53, 1, 4) };

    TakePolish (note, kQuarterBeat, {});

    // Covers the points between the two anchors as well as the anchored ones; points 0, 5 and 6
    // lie outside the LFO and are left unchecked.
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_TRUE (hasPointAt (note, points[i].time, points[i].value)) << i;

    expectValidAndFinite (note, points.size());
    EXPECT_EQ (note.pitchPoints[(size_t) note.pitchLfos[0].startAnchor].time, 0.21);
    EXPECT_EQ (note.pitchPoints[(size_t) note.pitchLfos[0].endAnchor].time, 0.53);
}

TEST (TakePolish, AShortStairStepInARiseGoesAndALongPlateauStays)
{
    Note shortStep = riseWithPlateau (0.45, 0.55);
    EXPECT_TRUE (TakePolish (shortStep, 0.0, {}));
    EXPECT_EQ (shortStep.pitchPoints.size(), 2u) << "one Bezier over the whole rise";

    Note longPlateau = riseWithPlateau (0.35, 0.65);
    TakePolish (longPlateau, 0.0, {});
    EXPECT_TRUE (hasPointAt (longPlateau, 0.35, 1.0));
    EXPECT_TRUE (hasPointAt (longPlateau, 0.65, 1.0));
}

TEST (TakePolish, InteriorPointsCloseToAQuarterBeatMoveOntoIt)
{
    const struct
    {
        // The reach here is min (0.0875, 0.1) = 0.0875 beat, so 0.05 off moves and 0.09 off
        // doesn't. The value 3.0 is already a whole semitone, which keeps pitch snapping out of
        // the result.
        double time, expected;
    } cases[] {
        { 0.30, 0.25 },   // 0.05 beat off
        { 0.34, 0.34 },   // 0.09 beat off: beyond min (0.35 x 0.25, 0.1)
        { 0.70, 0.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.time);
        // Beats are counted from the note's start: curve time t lies at beat 4 + t.
        Note note = polishNote (curve ({ { 0.0, 0.0 }, { c.time, 3.0 }, { 1.0, 0.0 } }), 4.0, 1.0);
        EXPECT_EQ (TakePolish (note, kQuarterBeat, {}), c.expected != c.time);
        EXPECT_NEAR (note.pitchPoints[1].time, c.expected, 1e-12);
        EXPECT_EQ (note.pitchPoints.front().time, 0.0);
        EXPECT_EQ (note.pitchPoints.back().time, 1.0);
    }

    // No grid, no move.
    Note note = polishNote (curve ({ { 0.0, 0.0 }, { 0.30, 3.0 }, { 1.0, 0.0 } }));
    EXPECT_FALSE (TakePolish (note, 0.0, {}));
}

TEST (TakePolish, AnLfoEndWithoutAPointAfterTheRefitIsAnchoredNowhere)
{
    // The shallow rise between 0 and 0.9 becomes one segment; the LFO's old anchors 2 and 4 would
    // then point past the curve or at the wrong point.
    Note note = polishNote (curve ({ { 0.0, 0.0 }, { 0.2, 0.05 }, { 0.4, 0.1 }, { 0.6, 0.15 }, { 0.8, 0.2 },
                                     { 0.9, 3.0 }, { 1.0, 3.0 } }));
    // The first LFO's ends fall between the points at 0.9 and 1.0, so neither has a point of its
    // own. The second starts and ends exactly on those points, and its anchors must follow them to
    // their new indices.
    note.pitchLfos = { lfoOver (0.93, 0.97, 2, 4), lfoOver (0.9, 1.0, 5, 6) };

    EXPECT_TRUE (TakePolish (note, kQuarterBeat, {}));

    ASSERT_LT (note.pitchPoints.size(), 7u);
    EXPECT_EQ (note.pitchLfos[0].startAnchor, -1);
    EXPECT_EQ (note.pitchLfos[0].endAnchor, -1);
    const auto& pinned = note.pitchLfos[1];
    EXPECT_EQ (note.pitchPoints[(size_t) pinned.startAnchor].time, 0.9);
    EXPECT_EQ (note.pitchPoints[(size_t) pinned.endAnchor].time, 1.0);
}

TEST (TakePolish, BadInputComesBackFiniteAndValid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    Note badValues = polishNote (curve ({ { 0.0, 0.0 }, { 0.2, nan }, { inf, 1.0 }, { 0.5, 2.3 }, { 0.7, -inf },
                                          { 1.0, 0.5 } }));
    // Only a handle is bad here: the point's time and value are finite, so it stays and its handle
    // has to come back finite.
    badValues.pitchPoints[3].handleOutY = nan;
    badValues.pitchLfos = { lfoOver (0.5, 1.0, 3, 5) };

    Note badAnchors = polishNote (curve ({ { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } }));
    badAnchors.pitchLfos = { lfoOver (0.2, 0.3, 7, -9) };

    Note badLength = polishNote (curve ({ { 0.0, 0.0 }, { 0.3, 2.2 }, { 1.0, 0.0 } }), nan, nan);

    Note empty = polishNote ({});
    // Anchors 0 and 1 index a curve without points, so both must end up as -1.
    empty.pitchLfos = { lfoOver (0.2, 0.3, 0, 1) };

    for (Note* note : { &badValues, &badAnchors, &badLength, &empty })
    {
        // Taken before the call, since TakePolish changes the note in place.
        const auto before = note->pitchPoints.size();
        TakePolish (*note, kQuarterBeat, {});
        expectValidAndFinite (*note, before);
    }

    // The points at indices 1, 2 and 4 have a NaN or infinite time or value; 0, 3 and 5 remain.
    EXPECT_EQ (badValues.pitchPoints.size(), 3u) << "the points that are not numbers are gone";
}
