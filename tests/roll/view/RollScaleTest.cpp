/*
 * Checks the scale arithmetic behind the roll: snapping to a scale or to an equal division of the
 * octave, scale masks, note names and degree labels. Most cases call the static RollScale
 * functions with explicit root and mode or mask. Others go through a roll on its own store, to
 * check that its scale settings reach those functions.
 */
#include "roll/view/RollScale.h"
#include "roll/view/RollTestRig.h"

#include <gtest/gtest.h>

TEST (RollScale, SnapInCMajorPicksTheNearestThenTheStrongerDegreeThenTheLowerPitch)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    roll.scale.scaleHighlight = true;
    roll.scale.scaleLock = true;

    // Each black key here is one semitone from both neighbours, so distance alone can't decide.
    // For 61 the candidates are 60 and 62, and C wins as the root; for 70 neither 69 nor 71 is
    // root or fifth, so the lower is taken.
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

    // The lock is put back before the highlight goes off, so each check has just one of the two
    // switches missing.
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
    // Membership goes by pitch class, not by distance above the root: 60 lies below the root D at
    // 62 and still counts, as the C of that scale.
    EXPECT_TRUE (RollScale::isPitchInScale (60, 2, 2));
    EXPECT_FALSE (RollScale::isPitchInScale (61, 2, 2));

    // A major pentatonic from B: 127 (G) is not in it and has no pitch above.
    EXPECT_EQ (RollScale::snapPitchToScale (127, 11, 9), 126);
}

TEST (RollScale, MasksNamesAndTheScaleTable)
{
    // Bit n stands for n semitones above the root: 0xAB5 has bits 0, 2, 4, 5, 7, 9 and 11 set, the
    // steps of a major scale.
    EXPECT_EQ (RollScale::getScaleMask (0), 0xAB5);
    EXPECT_EQ (RollScale::getScaleMask (11), 0x4E9);
    EXPECT_EQ (RollScale::getScaleMask (40), 0x4E9) << "the mode is clamped";
    EXPECT_EQ (RollScale::getScaleName (7), "Harmonic Minor");

    // The octave number is the pitch divided by 12 with no offset, so 60 gives 5 and 127 gives 10.
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (60), "C5");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (0), "C0");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (127), "G10");
    EXPECT_EQ (PianoRollEditor::getMidiNoteName (70), "A#5");
}

TEST (RollScale, PitchDivisionKeepsMiddleCOnTheGrid)
{
    // A step is 12/19 of a semitone, counted from pitch 60. Pitch 61 lies 1.58 steps up and rounds
    // to 2, giving about 61.26.
    EXPECT_NEAR (RollScale::snapPitchToDivision (61.0, 19), 60.0 + 2.0 * 12.0 / 19.0, 1e-12);
    EXPECT_EQ (RollScale::snapPitchToDivision (200.0, 19), 127.0);
    EXPECT_EQ (RollScale::snapPitchToDivision (60.5, 12), 61.0) << "halves away from zero";
    EXPECT_EQ (RollScale::snapPitchToDivision (-3.4, 0), -3.0) << "plain rounding is not clamped";
    EXPECT_EQ (RollScale::snapPitchToDivision (60.4, 24), 60.5);
}

TEST (RollScale, PitchLabelsNameDegreesWithFlatsBeforeSharpsAndFallBackToTheNoteName)
{
    // juce::String expects plain ASCII from a bare char pointer, so the UTF-8 bytes are wrapped
    // explicitly.
    const juce::String flat = juce::CharPointer_UTF8 ("\xe2\x99\xad");
    const juce::String sharp = juce::CharPointer_UTF8 ("\xe2\x99\xaf");
    const juce::String dot = juce::CharPointer_UTF8 ("\xc2\xb7");
    const int major = RollScale::getScaleMask (0);

    const struct
    {
        // Degrees are counted along the set bits of the mask. In 0x081 the fifth is therefore
        // degree 2, and 69, two semitones above it, gets a sharp and a 2. In major, 63 takes its
        // flat from the third, one semitone above.
        int note, root, mask;
        juce::String expected;
    } cases[] = {
        { 60, 0, major, "1" + dot + "C5" },
        { 63, 0, major, flat + "3" + dot + "D#5" },
        { 66, 0, major, flat + "5" + dot + "F#5" },
        { 62, 2, major, "1" + dot + "D5" },
        // Only the root and the fifth: a pitch two above the fifth reaches no upper degree within
        // two semitones, so it is the sharpened fifth.
        { 69, 0, 0x081, sharp + "2" + dot + "A5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RollScale::getPitchLabel (c.note, {}, true, c.root, c.mask), c.expected) << c.note;

    // No scale at all: every pitch is counted from the root.
    for (int note = 60; note < 72; ++note)
        EXPECT_EQ (RollScale::getPitchLabel (note, {}, true, 0, 0),
                   juce::String (note - 59) + dot + RollScale::getMidiNoteName (note));

    EXPECT_EQ (RollScale::getPitchLabel (63, {}, false, 0, major), "D#5") << "degree names off";
    EXPECT_EQ (RollScale::getPitchLabel (63, "Snare", true, 0, major), "Snare") << "the user's label wins";
}

TEST (RollScale, TheRollsPitchLabelReadsItsKeyLabelsAndTheHighlightedScale)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    const juce::String dot = juce::CharPointer_UTF8 ("\xc2\xb7");

    roll.scale.keyLabels[61] = CustomNoteSetting { {}, true, 0xFFFF0000 };
    roll.scale.keyLabels[62] = CustomNoteSetting { "Kick", false, 0xFF22C55E };
    EXPECT_EQ (roll.getPitchLabel (61), "C#5") << "an empty custom label falls back to the name";
    EXPECT_EQ (roll.getPitchLabel (62), "Kick");

    roll.scale.nameRowsByDegree = true;
    // With D as root, 65 is three semitones up and the third note of the natural minor scale,
    // hence the 3.
    roll.scale.scaleRoot = 2;
    roll.scale.scaleMode = 1; // natural minor
    EXPECT_EQ (roll.getPitchLabel (65), "3" + dot + "F5");
}
