/*
 * Checks the arithmetic that turns a note number into a cents offset, the search for the lowest
 * sounding pitch class, and the rule for when a groove changes anything. The tunings are filled in
 * by hand, so each expected value can be worked out from the table beside it. Notes, tunings and
 * settings are plain local values, and the tests share no state.
 */
#include "transforms/lfo_groove_tuning/GrooveSettings.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Tuning, CentsOffsetForNote)
{
    // The degree is the distance from the root modulo 12: 64 - 60 = 4, and 52 - 60 = -8 also gives
    // 4. The reference pitch adds 1200 x log2 (reference / 440), so 880 Hz adds 1200.
    Tuning fiveLimit;  // root-dependent, 12 degrees
    fiveLimit.centOffsets = { 0, 11.7, 3.9, 15.6, -13.7, -2.0, -10.3, 2.0, 13.7, -15.6, 18.2, -11.7 };

    EXPECT_DOUBLE_EQ (fiveLimit.centsOffsetForNote (64, 60, 440.0), -13.7);   // a third above the root
    EXPECT_DOUBLE_EQ (fiveLimit.centsOffsetForNote (52, 60, 440.0), -13.7);   // and an octave lower
    EXPECT_DOUBLE_EQ (fiveLimit.centsOffsetForNote (59, 60, 440.0), -11.7);   // below the root wraps
    EXPECT_NEAR (fiveLimit.centsOffsetForNote (60, 60, 880.0), 1200.0, 1e-9);
    EXPECT_DOUBLE_EQ (fiveLimit.centsOffsetForNote (60, 60, 440.005), 0.0);   // within 0.01 Hz of 440

    Tuning slendro;
    slendro.rootDependent = false;
    slendro.numIntervals = 5;
    // Entries count from the nearest semitone, not from the equal step of 240 cents: degree 1 is
    // 200 + 40 = 240, degree 2 is 500 - 20 = 480. The result is the degree's pitch minus the
    // played note's, hence 480 - 400 = 80 for E.
    slendro.centOffsets = { 0, 40, -20, 20, -40 };
    // Pitch class 7 (G): round(7 x 100 / 240) = 3.
    EXPECT_DOUBLE_EQ (slendro.centsOffsetForNote (67, 0, 440.0), 20.0);
    // Pitch class 11: round(4.58) = 5, which wraps to degree 0 of the octave above.
    EXPECT_DOUBLE_EQ (slendro.centsOffsetForNote (-1, 0, 440.0), 100.0);
    // Pitch class 4 (E): degree 2, which sounds 480 cents, not 400 - 20.
    EXPECT_DOUBLE_EQ (slendro.centsOffsetForNote (64, 0, 440.0), 80.0);

    Tuning shortTable;
    shortTable.numIntervals = 12;
    shortTable.centOffsets = { 0, 5 };
    EXPECT_DOUBLE_EQ (shortTable.centsOffsetForNote (65, 60, 440.0), 0.0) << "a degree beyond the table reads 0";

    // The early answer also drops the reference pitch, which would otherwise add 1200 here.
    EXPECT_DOUBLE_EQ (Tuning().centsOffsetForNote (61, 60, 880.0), 0.0) << "an empty table tunes nothing";

    Tuning broken;
    // Zero intervals must be caught before the degree is computed, as it divides by this number.
    broken.numIntervals = 0;
    broken.centOffsets = { 0, 10 };
    EXPECT_DOUBLE_EQ (broken.centsOffsetForNote (61, 60, 440.0), 0.0);
}

TEST (Tuning, LowestPitchClassAt)
{
    std::vector<Note> notes (3);
    notes[0].id = 1;  notes[0].noteNumber = 64;  notes[0].startBeat = 0.0;  notes[0].lengthBeats = 2.0;
    notes[1].id = 2;  notes[1].noteNumber = 62;  notes[1].startBeat = 1.0;  notes[1].lengthBeats = 1.0;
    notes[2].id = 3;  notes[2].noteNumber = 50;  notes[2].startBeat = 3.0;  notes[2].lengthBeats = 1.0;
    notes[1].pitchPoints = { CurvePoint (0.0, -3.0) };  // 62 bent down to 59 (B)

    // Results are sounding pitches modulo 12: 64 gives 4, the bent 59 gives 11, 50 gives 2.
    // Silence gives 0, the same value as a sounding C.
    EXPECT_EQ (lowestPitchClassAt (notes, 0.5, 0), 4);
    EXPECT_EQ (lowestPitchClassAt (notes, 1.5, 0), 11);
    EXPECT_EQ (lowestPitchClassAt (notes, 2.0, 0), 0) << "nothing sounds at the end of a note";
    EXPECT_EQ (lowestPitchClassAt (notes, 2.0, 2), 11) << "except for the note with the given id";
    EXPECT_EQ (lowestPitchClassAt (notes, 3.5, 0), 2);
}

TEST (GrooveSettings, DefaultsAndIsActive)
{
    GrooveSettings g;
    EXPECT_FALSE (g.enabled);
    EXPECT_EQ (g.stepsPerBeat, 4);
    EXPECT_FLOAT_EQ (g.amount, 1.0f);
    EXPECT_FLOAT_EQ (g.tail, 1.0f);
    EXPECT_DOUBLE_EQ (g.cycleBeats, 4.0);
    EXPECT_FALSE (g.isActive());

    g.enabled = true;
    EXPECT_FALSE (g.isActive()) << "nothing to move";
    g.tighten = 1.0f;
    g.tail = 0.0f;
    EXPECT_FALSE (g.isActive()) << "tighten and tail alone move nothing";

    // A negative swing counts as much as a positive one, while an amount of 0 cancels it.
    g.swing = -0.5f;
    EXPECT_TRUE (g.isActive());
    g.amount = 0.0f;
    EXPECT_FALSE (g.isActive());

    GrooveSettings accent;
    accent.enabled = true;
    accent.accent = 0.2f;
    EXPECT_TRUE (accent.isActive());

    GrooveSettings table;
    table.enabled = true;
    table.stepTable = { 0.0f, 0.1f };
    EXPECT_TRUE (table.isActive());
}
