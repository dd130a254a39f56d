#include "voice/panel/paint/PitchTraceMaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

// The pitch trace's and the wheel's numbers without a component: history slots, the follow, lanes
// and their tints, the singer's range, held-note runs and the wheel's needle, note and cents.

namespace PitchTraceMathsTestFile
{
using namespace PitchTraceMaths;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST (PitchTraceMaths, ColumnsReadTheNewestFramesFromTheRing)
{
    EXPECT_EQ (columnCount (100.0f), 98);
    EXPECT_EQ (columnCount (900.0f), 512);
    EXPECT_EQ (columnCount (5.9f), 0);
    EXPECT_EQ (columnCount (kNaN), 0);
    EXPECT_EQ (columnCount (-kInf), 0);

    // The newest column shows the last frame written; the ring wraps either way.
    EXPECT_EQ (historySlot (2000, 100, 99), 1999 % 1024);
    EXPECT_EQ (historySlot (2000, 100, 0), 1900 % 1024);
    EXPECT_EQ (historySlot (10, 100, 0), 1024 - 90);   // before the first frame: no negative slot
    EXPECT_EQ (historySlot (0, 512, 511), 1023);
    EXPECT_EQ (historySlot (0x1'0000'0000LL + 5, 4, 3), 4);

    for (const float bad : { -1.0f, -0.01f, kNaN, kInf, 300.0f })
        EXPECT_EQ (cleanPitch (bad), -1.0f) << bad;
    EXPECT_EQ (cleanPitch (0.0f), 0.0f);
    EXPECT_EQ (cleanPitch (60.5f), 60.5f);

    EXPECT_EQ (heldByte (61.0f), 61);
    EXPECT_EQ (heldByte (0.0f), 0);
    EXPECT_EQ (heldByte (kNaN), 0);
    EXPECT_EQ (heldByte (-3.0f), 0);
}

TEST (PitchTraceMaths, TheViewFollowsJumpsPastTheDeadZoneByEightPercent)
{
    const auto follow = [] (float centre, std::vector<float> raw, float span)
    { return followCentre (centre, raw.data(), (int) raw.size(), span); };

    // Unplaced: jumps to the newest voiced column, scanning back past gaps.
    EXPECT_FLOAT_EQ (follow (-1.0f, { 50.0f, 62.0f, -1.0f, -1.0f }, 12.0f), 62.0f);
    EXPECT_FLOAT_EQ (follow (kNaN, { 62.0f }, 12.0f), 62.0f);
    EXPECT_FLOAT_EQ (follow (1.0e30f, { 62.0f }, 12.0f), 62.0f);
    // Only the newest voiced column counts, even when older ones lie further off.
    EXPECT_FLOAT_EQ (follow (60.0f, { 90.0f, 61.0f }, 12.0f), 60.0f);
    // Inside the dead zone of 0.17 x 12 = 2.04 semitones nothing moves.
    EXPECT_FLOAT_EQ (follow (60.0f, { 62.0f }, 12.0f), 60.0f);
    EXPECT_FLOAT_EQ (follow (60.0f, { 57.97f }, 12.0f), 60.0f);
    // Past it: 8 % of the way to the zone's nearer edge, either way.
    EXPECT_FLOAT_EQ (follow (60.0f, { 72.0f }, 12.0f), 60.0f + 0.08f * (72.0f - 2.04f - 60.0f));
    EXPECT_FLOAT_EQ (follow (60.0f, { 48.0f }, 12.0f), 60.0f + 0.08f * (48.0f + 2.04f - 60.0f));
    // No voiced column (gaps, bad values): the centre keeps its value, placed or not.
    EXPECT_FLOAT_EQ (follow (60.0f, { -1.0f, kNaN, kInf }, 12.0f), 60.0f);
    EXPECT_FLOAT_EQ (follow (-1.0f, { -1.0f, -1.0f }, 12.0f), -1.0f);
    EXPECT_FLOAT_EQ (follow (kNaN, { -1.0f }, 12.0f), -1.0f);

    // Jumped once, the view gets there gradually: each paint takes 8 % of what is left.
    float centre = 60.0f;
    const std::vector<float> voice { 72.0f };
    for (int paint = 0; paint < 60; ++paint)
        centre = followCentre (centre, voice.data(), 1, 12.0f);
    EXPECT_NEAR (centre, 72.0f - 2.04f, 0.1f);

    EXPECT_EQ (viewCentre (-1.0f), -1.0f);
    EXPECT_EQ (viewCentre (kNaN), -1.0f);
    EXPECT_EQ (viewCentre (57.5f), 57.5f);
}

TEST (PitchTraceMaths, LanesTintedByScaleAndLabelledWithOctaves)
{
    // Every note of the default all-notes scale is in it; the root is green with C at the root.
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_TRUE (inScale (note % 12, 0, 0x0FFF)) << note;
        EXPECT_EQ (laneTint (true, degreeOf (note, 0) == 0), note % 12 == 0 ? kRootLane : kScaleLane) << note;
    }

    EXPECT_EQ (laneLabelColour (true, true), 0xFF22C55Eu);
    EXPECT_EQ (laneLabelColour (true, false), 0xFFB6C2D1u);
    EXPECT_EQ (laneLabelColour (false, false), 0xFF3A4655u);
    EXPECT_EQ (laneTint (false, true), 0x78000000u);

    // D major (root 2, degrees 0 2 4 5 7 9 11): F# in, F and C out.
    constexpr unsigned major = 0b101010110101;
    EXPECT_TRUE (inScale (6, 2, major));
    EXPECT_FALSE (inScale (5, 2, major));
    EXPECT_FALSE (inScale (0, 2, major));
    EXPECT_TRUE (inScale (1, 2, major));   // C# is the seventh
    EXPECT_EQ (degreeOf (1, 2), 11);

    EXPECT_EQ (laneLabel (60), "C5");
    EXPECT_EQ (laneLabel (61), "C#5");
    EXPECT_EQ (laneLabel (0), "C0");
    EXPECT_EQ (laneLabel (127), "G10");
    EXPECT_EQ (pitchClassName (-1), "B");

    // Lanes in view are limited to MIDI notes.
    const auto low = lanesInView (-7.0f, 14.0f);
    EXPECT_EQ (low.first, 0);
    EXPECT_EQ (low.last, 7);
    const auto high = lanesInView (120.5f, 14.0f);
    EXPECT_EQ (high.first, 120);
    EXPECT_EQ (high.last, 127);
    const auto none = lanesInView (1.0e9f, 14.0f);
    EXPECT_GT (none.first, none.last);
    const auto broken = lanesInView (kNaN, 14.0f);
    EXPECT_GT (broken.first, broken.last);

    // Labels: every C from 7 px, every note from 11 px, the font at most 10.
    EXPECT_FALSE (showsLabel (6.9f, 0));
    EXPECT_TRUE (showsLabel (7.0f, 0));
    EXPECT_FALSE (showsLabel (10.9f, 4));
    EXPECT_TRUE (showsLabel (11.0f, 4));
    EXPECT_FLOAT_EQ (labelFontSize (8.0f), 7.0f);
    EXPECT_FLOAT_EQ (labelFontSize (30.0f), 10.0f);
}

TEST (PitchTraceMaths, RangeEdgesSitHalfANoteOutsideAndMoveWithTheShift)
{
    // A view of notes 36 .. 84 over 480 px: 10 px a semitone.
    const float y = 0.0f, h = 480.0f, low = 36.0f, span = 48.0f;
    EXPECT_FLOAT_EQ (pitchToY (36.0f, y, h, low, span), 480.0f);
    EXPECT_FLOAT_EQ (pitchToY (60.0f, y, h, low, span), 240.0f);

    const auto plain = rangeEdges (36.0f, 84.0f, 0, y, h, low, span);
    EXPECT_FLOAT_EQ (plain.low, pitchToY (35.5f, y, h, low, span));
    EXPECT_FLOAT_EQ (plain.high, pitchToY (84.5f, y, h, low, span));

    const auto octaveUp = rangeEdges (36.0f, 84.0f, 12, y, h, low, span);
    EXPECT_FLOAT_EQ (octaveUp.low, plain.low - 120.0f);
    EXPECT_FLOAT_EQ (octaveUp.high, plain.high - 120.0f);

}

TEST (PitchTraceMaths, HeldRunsBecomeOneBarEach)
{
    struct Bar
    {
        int first, length, note;
        bool operator== (const Bar& o) const { return first == o.first && length == o.length && note == o.note; }
    };

    const std::array<std::uint8_t, 10> held { 0, 61, 61, 61, 63, 63, 0, 0, 61, 61 };
    std::vector<Bar> bars;
    forEachHeldRun (held.data(), (int) held.size(), [&] (int first, int length, int note) { bars.push_back ({ first, length, note }); });

    // A run that reaches the newest column ends there too.
    const std::vector<Bar> expected { { 1, 3, 60 }, { 4, 2, 62 }, { 8, 2, 60 } };
    EXPECT_EQ (bars, expected);

    bars.clear();
    forEachHeldRun (held.data(), 0, [&] (int first, int length, int note) { bars.push_back ({ first, length, note }); });
    EXPECT_TRUE (bars.empty());
}

TEST (PitchTraceMaths, WheelNearestNoteCentsAndNeedle)
{
    // 71.6 lies 40 cents below C: amber, dim.
    const float t = pitchClassOf (71.6f);
    EXPECT_NEAR (t, 11.6f, 1.0e-4f);
    EXPECT_EQ (nearestPitchClass (t), 0);
    EXPECT_EQ (pitchClassName (nearestPitchClass (t)), "C");
    EXPECT_EQ (centsFromNearest (t), -40);
    EXPECT_EQ (centsText (-40), "-40c");
    EXPECT_FALSE (inTune (-40));

    EXPECT_EQ (centsFromNearest (pitchClassOf (69.12f)), 12);
    EXPECT_TRUE (inTune (12));
    EXPECT_FALSE (inTune (13));
    EXPECT_EQ (centsText (12), "+12c");
    EXPECT_EQ (centsText (0), "0c");
    // Halves round away from zero: 60.5 is C# -50c.
    EXPECT_EQ (nearestPitchClass (pitchClassOf (60.5f)), 1);
    EXPECT_EQ (centsFromNearest (pitchClassOf (60.5f)), -50);

    // The needle: straight to the first pitch, then 35 % a paint the shorter way round.
    EXPECT_FLOAT_EQ (easeNeedle (-1.0f, 11.6f), 11.6f);
    EXPECT_FLOAT_EQ (easeNeedle (kNaN, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ (easeNeedle (2.0f, 4.0f), 2.7f);
    EXPECT_NEAR (easeNeedle (11.5f, 0.5f), 11.85f, 1.0e-5f);   // across C, not back round
    EXPECT_NEAR (easeNeedle (0.5f, 11.5f), 0.15f, 1.0e-5f);

    // The smoothed pitch when present, else the latest; none when neither is a pitch.
    EXPECT_EQ (wheelPitch (71.6f, 70.0f), 71.6f);
    EXPECT_EQ (wheelPitch (-1.0f, 70.0f), 70.0f);
    EXPECT_EQ (wheelPitch (kNaN, kNaN), -1.0f);
    EXPECT_EQ (wheelPitch (0.0f, kInf), -1.0f);
}
} // namespace PitchTraceMathsTestFile
