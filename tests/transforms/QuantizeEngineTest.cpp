/*
 * Feeds small hand-made note lists to the quantize functions and checks the numbers that come
 * back. The single steps come first (nearest grid line, grid detection), then quantizeNotes, where
 * strength, chords, anchors and pitch arrival act together. Positions and lengths are in beats,
 * while curve times are fractions of the note's length.
 */
#include "transforms/QuantizeEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nvtest
{
namespace
{
Note noteAt (int id, double start, double length = 0.5)
{
    Note note;
    note.id = id;
    note.startBeat = start;
    note.lengthBeats = length;
    return note;
}

/** Fixed grids, so that nothing is inferred. */
QuantizeSettings fixedGrid (int grid, float strength, int tuplet = 0)
{
    // The grid counts lines per beat, so 4 puts a line every 0.25 beat. endStrength keeps its
    // default here; a test that quantizes ends sets it itself.
    QuantizeSettings settings;
    settings.autoStartGrid = false;
    settings.autoEndGrid = false;
    settings.startGrid = grid;
    settings.endGrid = grid;
    settings.startStrength = strength;
    settings.tuplet = tuplet;
    return settings;
}
} // namespace

TEST (QuantizeEngine, GridTargetsFavourStraightAndTheEarlierOnTies)
{
    struct Case { double position; int tuplet; double target; };
    const Case cases[] = {
        { 1.125, 0, 1.0 },           // exactly between 1.0 and 1.25: the earlier
        { 1.2,   0, 1.25 },
        { 1.16,  2, 1.0 + 1.0 / 6 }, // the triplet is less than half as far as 1.25
        { 1.10,  2, 1.0 },           // 0.0667 away is not less than half of 0.10
        { 1.10,  1, 1.0 + 1.0 / 6 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (quantizeGridTarget (c.position, 0.25, c.tuplet), c.target, 1e-12) << c.position << " " << c.tuplet;
}

TEST (QuantizeEngine, InfersCoarseGridsOnlyFromEnoughNotesOverTwoBeats)
{
    EXPECT_EQ (detectQuantizeGrid ({}, false), 4);
    // The three starts lie exactly on whole beats, so it is the count that decides, not the fit.
    EXPECT_EQ (detectQuantizeGrid ({ noteAt (1, 0.0), noteAt (2, 1.0), noteAt (3, 2.0) }, false), 4)
        << "three notes are too few for a quarter-note grid";

    // Six of seven starts within 0.0875 of an 8th (none fits quarters that well): 6 x 100 >= 7 x 85.
    std::vector<Note> notes;
    for (const double start : { 0.0, 0.5, 1.05, 1.5, 2.0, 2.45, 2.8 })
        notes.push_back (noteAt ((int) notes.size() + 1, start));

    EXPECT_EQ (detectQuantizeGrid (notes, false), 2);
}

TEST (QuantizeEngine, MovesStartsByTheStrengthAndKeepsIdsPairedWithShifts)
{
    // The input is out of time order on purpose: startShifts runs parallel to the sorted result,
    // so index 1 belongs to id 7 although that note came in first.
    const auto result = quantizeNotes ({ noteAt (7, 3.2), noteAt (4, 1.05) }, fixedGrid (4, 0.8f), 120.0);

    ASSERT_EQ (result.notes.size(), 2u);
    EXPECT_EQ (result.notes[0].id, 4) << "sorted by start";
    // 1.05 is 0.05 past the line, and 0.8 of that is 0.04. The strength is a float, which puts the
    // result about 6e-10 off, hence 1e-9 here rather than 1e-12.
    EXPECT_NEAR (result.notes[0].startBeat, 1.01, 1e-9);
    EXPECT_NEAR (result.startShifts[0], -0.04, 1e-9);
    EXPECT_EQ (result.notes[1].id, 7);
    EXPECT_NEAR (result.startShifts[1], 0.8 * 0.05, 1e-9);
    EXPECT_NEAR (result.notes[1].lengthBeats, 0.5, 1e-12) << "without anchors a note keeps its length";

    // Without notes the reported grids are 4, even though the settings ask for 8.
    const auto empty = quantizeNotes ({}, fixedGrid (8, 1.0f), 120.0);
    EXPECT_TRUE (empty.notes.empty());
    EXPECT_EQ (empty.startGridUsed, 4);
    EXPECT_EQ (empty.endGridUsed, 4);
}

TEST (QuantizeEngine, AChordMovesTogetherByItsSmallestShift)
{
    // Alone, the notes would move by -0.016, -0.048 and -0.088 towards 2.0; the chord takes the
    // first for all three.
    const auto result = quantizeNotes ({ noteAt (1, 2.02), noteAt (2, 2.06), noteAt (3, 2.11) }, fixedGrid (4, 0.8f), 120.0);

    for (const double shift : result.startShifts)
        EXPECT_NEAR (shift, -0.016, 1e-9);

    EXPECT_NEAR (result.notes[2].startBeat - result.notes[0].startBeat, 0.09, 1e-9) << "the spacing stays";
}

TEST (QuantizeEngine, AnchorsEndsAndShortNotes)
{
    auto anchored = fixedGrid (4, 1.0f);
    anchored.anchorEnd = true;
    // The start goes from 1.1 to 1.0 and the end stays at 2.1, so the length grows to 1.1.
    const auto end = quantizeNotes ({ noteAt (1, 1.1, 1.0) }, anchored, 120.0);
    EXPECT_NEAR (end.notes[0].startBeat, 1.0, 1e-12);
    EXPECT_NEAR (end.notes[0].lengthBeats, 1.1, 1e-12) << "the end stays where it was played";

    auto endsOnly = fixedGrid (4, 0.0f);
    endsOnly.endStrength = 1.0f;
    const auto ends = quantizeNotes ({ noteAt (1, 1.1, 0.8) }, endsOnly, 120.0);
    EXPECT_NEAR (ends.notes[0].startBeat, 1.1, 1e-12);
    EXPECT_NEAR (ends.notes[0].startBeat + ends.notes[0].lengthBeats, 2.0, 1e-12);

    auto both = fixedGrid (4, 1.0f);
    both.endStrength = 1.0f;
    // Start and end (1.01) both land on 1.0, which would leave no length; a floor of 1/32 beat
    // applies.
    const auto tiny = quantizeNotes ({ noteAt (1, 1.0, 0.01) }, both, 120.0);
    EXPECT_NEAR (tiny.notes[0].lengthBeats, 1.0 / 32.0, 1e-12);
}

TEST (QuantizeEngine, AMiddleAnchorKeepsTheCurveAtThePlayedMidpoint)
{
    auto note = noteAt (1, 1.1, 1.0);
    note.pitchPoints = { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
    auto middle = fixedGrid (4, 1.0f);
    middle.anchorMiddle = true;

    const auto result = quantizeNotes ({ note }, middle, 120.0);
    const auto& moved = result.notes[0];

    ASSERT_NEAR (moved.startBeat, 1.0, 1e-12);
    // The played midpoint is 1.1 + 0.5 = 1.6. With the start now at 1.0, the point's time has to
    // change to stay on that beat.
    EXPECT_NEAR (moved.startBeat + moved.pitchPoints[1].time * moved.lengthBeats, 1.6, 1e-9)
        << "the point at the old midpoint keeps its beat";
    EXPECT_NEAR (moved.pitchOffsetAt (1.6), 2.0, 1e-9);
}

TEST (QuantizeEngine, AScoopedNoteIsPlacedByItsPitchArrival)
{
    // A 1-beat note whose pitch rises from 2 semitones below over its first tenth, then stays.
    auto note = noteAt (1, 1.92, 1.0);
    note.pitchPoints = { { 0.0, -2.0 }, { 0.1, 0.0 }, { 1.0, 0.0 } };

    EXPECT_NEAR (detectPitchArrival (note, 0.32), 0.1, 1e-9);

    const auto result = quantizeNotes ({ note }, fixedGrid (4, 1.0f), 120.0);
    // The arrival 1.92 + 0.1 = 2.02 gives a shift of -0.02. Placed by its bare start, the note
    // would have moved up to 2.0 instead.
    EXPECT_NEAR (result.notes[0].startBeat, 1.9, 1e-9) << "the arrival (2.02) lands on the line at 2.0";

    auto flat = note;
    flat.pitchPoints = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    EXPECT_EQ (detectPitchArrival (flat, 0.32), 0.0);
}
} // namespace nvtest
