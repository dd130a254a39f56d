/*
 * Feeds saved curve points, a note's start and length and a placement to rampPitchPoints, then
 * compares the new start, length and points with hand-worked values. Point times are fractions of
 * the note from 0 to 1, while starts, lengths and ramp times are in beats, so lengthening a note
 * means rescaling its old point times. buildRampCurve is then checked alone for the same scaling,
 * and RampDialog for turning beats and a tempo into text. The tests share no state.
 */
#include "roll/commands/RampRule.h"
#include "transforms/RampCurve.h"
#include "transforms/RampDialog.h"

#include <gtest/gtest.h>

#include <vector>

// The ramp rule's four placements, the lead-in that cannot start before beat 0, and the curve
// builder the dialog shares with it.

namespace
{
struct TV
{
    double time, value;
};

CurvePointList pointsOf (std::vector<TV> list)
{
    CurvePointList points;
    for (const auto& p : list)
        points.emplace_back (p.time, p.value);
    return points;
}

// One row holds the note before, the placement and the note after. The placement's values are, in
// order, the ramp time in beats, whether the note grows to make room, and whether the ramp sits at
// the end.
struct RampCase
{
    const char* name;
    std::vector<TV> saved;
    double start, length;
    RampPlacement placement;
    double newStart, newLength;
    std::vector<TV> expected;
};
} // namespace

TEST (RampRule, EachPlacementLaysTheRampAndKeepsTheOldPointsAtTheirBeats)
{
    const double third = 1.0 / 3.0;
    // In the 0.005 row the ramp ends at 0.25, so the saved point at 0.252 is dropped. In the
    // at-end row the edge is 0.75, and 0.74 is 0.01 away and stays. Both ramps arrive at pitch
    // 1.0, so they start at 1.0 - 3.5 = -2.5. A lengthened note repeats the time of the joint,
    // because the old curve and the ramp each keep their own point there.
    const RampCase cases[] = {
        { "default ramp at the start of a bare 1-beat note", {}, 0.0, 1.0, { 0.25, false, false },
          0.0, 1.0, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 1.0, 0.0 } } },
        { "a time longer than the note covers all of it", {}, 0.0, 1.0, { 2.0, false, false },
          0.0, 1.0, { { 0.0, -3.5 }, { 1.0, 0.0 } } },
        // Old point at t lands at 1/3 + 2/3 t of the 1.5-beat note from 1.5: beat 2 + t again.
        { "extend at start: T earlier, old points keep their beats", { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 2.0 } },
          2.0, 1.0, { 0.5, true, false },
          1.5, 1.5, { { 0.0, -3.5 }, { third, 0.0 }, { third, 0.0 }, { 2.0 / 3.0, 2.0 }, { 1.0, 2.0 } } },
        { "extend at end: old points fit 0..L/(L+T), joined at the old end's pitch", { { 0.0, 0.0 }, { 1.0, 2.0 } },
          0.0, 1.0, { 1.0, true, true },
          0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 0.5, 2.0 }, { 0.5, -1.5 }, { 1.0, 2.0 } } },
        { "extend at end of a bare note starts from (0, 0)", {}, 0.0, 1.0, { 1.0, true, true },
          0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5, -3.5 }, { 1.0, 0.0 } } },
        { "saved points within 0.005 of the ramp's edge give way", { { 0.0, 1.0 }, { 0.252, 1.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } },
          0.0, 1.0, { 0.25, false, false },
          0.0, 1.0, { { 0.0, -2.5 }, { 0.25, 1.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } } },
        { "at end without extend keeps the points before it and starts at the curve's start",
          { { 0.2, 1.0 }, { 0.74, 1.0 }, { 0.9, 1.0 } }, 0.0, 1.0, { 0.25, false, true },
          0.0, 1.0, { { 0.0, 0.0 }, { 0.2, 1.0 }, { 0.74, 1.0 }, { 0.75, -2.5 }, { 1.0, 1.0 } } },
        // The store keeps starts at 0: a 0.25 lead-in on a note at 0.1 would play its body late.
        { "a lead-in longer than the room before the note is cut to it", { { 0.0, 0.0 }, { 1.0, 0.0 } },
          0.1, 1.0, { 0.25, true, false },
          0.0, 1.1, { { 0.0, -3.5 }, { 0.1 / 1.1, 0.0 }, { 0.1 / 1.1, 0.0 }, { 1.0, 0.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const RampOriginal original { 7, pointsOf (c.saved), c.start, c.length };
        const auto ramped = rampPitchPoints (original, c.placement, defaultRampShape(), 3.5);
        ASSERT_TRUE (ramped.has_value());
        EXPECT_NEAR (ramped->startBeat, c.newStart, 1e-12);
        EXPECT_NEAR (ramped->lengthBeats, c.newLength, 1e-12);
        // The sizes must match before the loop, which indexes both lists by the expected count.
        ASSERT_EQ (ramped->pitchPoints.size(), c.expected.size());

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR (ramped->pitchPoints[i].time, c.expected[i].time, 1e-9) << i;
            EXPECT_NEAR (ramped->pitchPoints[i].value, c.expected[i].value, 1e-9) << i;
        }
    }
}

TEST (RampRule, ExtendingKeepsHandlesInProportionAndShortRampsChangeNothing)
{
    RampOriginal original { 1, pointsOf ({ { 0.0, 0.0 }, { 1.0, 0.0 } }), 4.0, 1.0 };
    original.pitchPoints[0].handleOutX = 0.3;
    // One beat added to a one-beat note leaves the old body half of the new length, so 0.3 becomes
    // 0.15. Index 2 is the first old point, behind the two points of the ramp.
    const auto ramped = rampPitchPoints (original, { 1.0, true, false }, defaultRampShape(), 3.5);
    ASSERT_TRUE (ramped.has_value());
    EXPECT_NEAR (ramped->pitchPoints[2].handleOutX, 0.15, 1e-12) << "handles shrink with the note's share";

    // A note or a ramp of 0.0005 beats is too short to work with, and the result is empty rather
    // than an unchanged copy.
    EXPECT_FALSE (rampPitchPoints ({ 1, {}, 0.0, 0.0005 }, { 0.25, false, false }, defaultRampShape(), 3.5));
    EXPECT_FALSE (rampPitchPoints ({ 1, {}, 0.0, 1.0 }, { 0.0005, false, true }, defaultRampShape(), 3.5));
}

TEST (RampCurve, TheDialogsCurveSpansItsShareAndScalesHandles)
{
    CurvePointList shape = defaultRampShape();
    shape[0].handleOutX = 0.3;
    shape[0].handleOutY = 0.5;
    shape[0].isOrigin = true;

    // One beat of a four-beat note is a quarter: the curve starts at 1 - 0.25 = 0.75 and the
    // handle's 0.3 becomes 0.075. The origin flag set on the shape must not reach the built
    // points.
    const auto atEnd = buildRampCurve (shape, 6.0, 1.0, true, 4.0, 2.0);
    ASSERT_EQ (atEnd.size(), 2u);
    EXPECT_DOUBLE_EQ (atEnd[0].time, 0.75);
    EXPECT_DOUBLE_EQ (atEnd[0].value, -1.0);
    EXPECT_DOUBLE_EQ (atEnd[0].handleOutX, 0.075);
    EXPECT_DOUBLE_EQ (atEnd[0].handleOutY, 1.5);
    EXPECT_FALSE (atEnd[0].isOrigin);
    EXPECT_DOUBLE_EQ (atEnd[1].time, 1.0);

    EXPECT_TRUE (buildRampCurve (shape, 6.0, 0.0005, false, 4.0, 0.0).empty());
    EXPECT_TRUE (buildRampCurve ({}, 6.0, 1.0, false, 4.0, 0.0).empty());
}

TEST (RampDialog, TheTimeReadoutFollowsTheTempo)
{
    RampDialog dialog;
    // Beats times 60000 / bpm gives milliseconds: 0.25 beats at 120 is 125, and 4 beats at 20 is
    // 12000. From the rows, seconds show two decimals where needed and at least one.
    const struct { double beats, bpm; const char* text; } cases[] = {
        { 0.25, 120.0, "125ms" }, { 2.5, 120.0, "1.25s" }, { 3.0, 120.0, "1.5s" },
        { 4.0, 120.0, "2.0s" },   { 4.0, 20.0, "12.0s" },
    };

    for (const auto& c : cases)
    {
        dialog.timeBeats = c.beats;
        dialog.bpm = c.bpm;
        dialog.updateTimeLabel();
        EXPECT_EQ (dialog.timeReadout.getText(), c.text) << c.beats << " beats at " << c.bpm;
    }
}
