#include "roll/view/RollScale.h"
#include "roll/view/RollTestRig.h"

#include <gtest/gtest.h>

TEST (RollScale, SnapInCMajorPicksTheNearestThenTheStrongerDegreeThenTheLowerPitch)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    roll.scale.scaleHighlight = true;
    roll.scale.scaleLock = true;

    const struct
    {
        int pitch, expected;
        const char* why;
    } cases[] = {
        { 61, 60, "between C and D: the root wins" },
        { 66, 67, "between F and G: the fifth wins" },
        { 70, 69, "between A and B: equal strength, the lower wins" },
        { 64, 64, "in the scale" },
        { 0, 0, "C at the bottom" },
        { 127, 127, "G at the top" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (roll.snapPitchToScale (c.pitch), c.expected) << c.why;

    roll.scale.scaleLock = false;
    EXPECT_EQ (roll.snapPitchToScale (61), 61) << "without the lock nothing snaps";
    roll.scale.scaleLock = true;
    roll.scale.scaleHighlight = false;
    EXPECT_EQ (roll.snapPitchToScale (61), 61) << "without the highlight nothing snaps";
}

TEST (RollScale, SnapFollowsTheRootAndFindsTheOnlyNeighbourAtTheEdges)
{
    // D Dorian: D E F G A B C.
    EXPECT_EQ (RollScale::snapPitchToScale (63, 2, 2), 62);
    EXPECT_TRUE (RollScale::isPitchInScale (60, 2, 2));
    EXPECT_FALSE (RollScale::isPitchInScale (61, 2, 2));

    // A major pentatonic from B: 127 (G) is not in it and has no pitch above.
    EXPECT_EQ (RollScale::snapPitchToScale (127, 11, 9), 126);
}

TEST (RollScale, MasksNamesAndTheScaleTable)
{
    EXPECT_EQ (RollScale::getScaleMask (0), 0xAB5);
    EXPECT_EQ (RollScale::getScaleMask (11), 0x4E9);
    EXPECT_EQ (RollScale::getScaleMask (40), 0x4E9) << "the mode is clamped";
    EXPECT_EQ (RollScale::getScaleName (7), "Harmonic Minor");

    EXPECT_EQ (PianoRollEditor::getMidiNoteName (60), "C5");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (0), "C0");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (127), "G10");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (70), "A#5");
}

TEST (RollScale, PitchDivisionKeepsMiddleCOnTheGrid)
{
    EXPECT_NEAR (RollScale::snapPitchToDivision (61.0, 19), 60.0 + 2.0 * 12.0 / 19.0, 1e-12);
    EXPECT_EQ (RollScale::snapPitchToDivision (200.0, 19), 127.0);
    EXPECT_EQ (RollScale::snapPitchToDivision (60.5, 12), 61.0) << "halves away from zero";
    EXPECT_EQ (RollScale::snapPitchToDivision (-3.4, 0), -3.0) << "plain rounding is not clamped";
    EXPECT_EQ (RollScale::snapPitchToDivision (60.4, 24), 60.5);
}
