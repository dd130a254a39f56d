/*
 * Checks arpeggiateNotes as a function of its arguments alone: source notes, step in beats, note
 * type, gate, pattern and seed go in, a list of new notes comes out. Most sources come from held,
 * and numbersOf reduces a result to its note numbers so that orders can be compared as lists. The
 * random orders are written out for seed 42, so a change in how or when numbers are drawn fails
 * here even if the result still sounds random.
 */
#include "transforms/Arpeggiator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nvtest
{
namespace
{
Note held (int number, double start, double length, int velocity = 100)
{
    Note note;
    note.noteNumber = number;
    note.startBeat = start;
    note.lengthBeats = length;
    note.velocity = velocity;
    return note;
}

std::vector<int> numbersOf (const std::vector<Note>& notes)
{
    std::vector<int> numbers;

    for (const auto& note : notes)
        numbers.push_back (note.noteNumber);

    return numbers;
}

// Listed out of pitch order, so a rising pattern comes out right only if the arpeggiator sorts the
// notes.
const std::vector<Note> kTriad { held (64, 0.0, 2.0), held (60, 0.0, 2.0), held (67, 0.0, 2.0) };
} // namespace

TEST (Arpeggiator, OneHeldNoteStepsByTheGatedStepWithItsNumberAndVelocity)
{
    // The source carries a micro pitch, a pitch curve and an id, so that the checks below can tell
    // whether any of them leaks into the result.
    auto source = held (62, 0.0, 2.0, 77);
    source.microPitch = 0.3;
    source.pitchPoints = { { 0.0, -1.0 }, { 1.0, 0.0 } };
    source.id = 9;

    // 2 beats at a step of 0.5 make 4 notes, each 0.5 * 0.8 = 0.4 long. Pattern 5 is the random
    // one, but with one note held each step has the same choice.
    const auto notes = arpeggiateNotes ({ source }, 0.5, 0, 0.8, 5, 42);

    ASSERT_EQ (notes.size(), 4u);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (notes[i].startBeat, 0.5 * (double) i);
        EXPECT_DOUBLE_EQ (notes[i].lengthBeats, 0.4);
        EXPECT_EQ (notes[i].noteNumber, 62);
        EXPECT_EQ (notes[i].velocity, 77);
        EXPECT_EQ (notes[i].microPitch, 0.0) << "plain notes: nothing of the source's expression";
        EXPECT_TRUE (notes[i].pitchPoints.empty());
        EXPECT_EQ (notes[i].id, Note().id) << "the store gives the id";
    }
}

TEST (Arpeggiator, ATriadStepsInEachPatternsOrder)
{
    struct Case { int pattern; std::vector<int> numbers; };
    // Each list has 2 / 0.25 = 8 steps. Pattern 2 turns at the top and bottom without repeating
    // them, a cycle of 60 64 67 64, and pattern 3 does so from the top. In pattern 5 each full
    // round of three plays every note once, and the next round may be ordered differently: 60 67
    // 64, then 64 60 67.
    const Case cases[] = {
        { 0, { 60, 64, 67, 60, 64, 67, 60, 64 } },
        { 1, { 67, 64, 60, 67, 64, 60, 67, 64 } },
        { 2, { 60, 64, 67, 64, 60, 64, 67, 64 } },
        { 3, { 67, 64, 60, 64, 67, 64, 60, 64 } },
        { 4, { 60, 67, 64, 60, 67, 64, 60, 67 } },
        { 5, { 60, 67, 64, 64, 60, 67, 64, 67 } }, // seed 42
        { 9, { 60, 60, 60, 60, 60, 60, 60, 60 } }, // unknown: the lowest
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (numbersOf (arpeggiateNotes (kTriad, 0.25, 0, 0.5, c.pattern, 42)), c.numbers) << "pattern " << c.pattern;
    }

    EXPECT_EQ (arpeggiateNotes (kTriad, 0.25, 0, 0.5, 5, 42).size(), 8u);
    EXPECT_EQ (numbersOf (arpeggiateNotes (kTriad, 0.25, 0, 0.5, 5, 42)),
               numbersOf (arpeggiateNotes (kTriad, 0.25, 0, 0.5, 5, 42)))
        << "the same seed, the same order";
    // Another seed must give another order; an arpeggiator that ignored the seed would pass the
    // checks above.
    EXPECT_NE (numbersOf (arpeggiateNotes (kTriad, 0.25, 0, 0.5, 5, 42)),
               numbersOf (arpeggiateNotes (kTriad, 0.25, 0, 0.5, 5, 7)));

    // Conv for four and five notes runs from the outside in.
    const std::vector<Note> four { held (60, 0, 1), held (62, 0, 1), held (64, 0, 1), held (65, 0, 1) };
    // Lowest, highest, second lowest, second highest: the 4 steps of this 1-beat chord are one
    // whole round.
    EXPECT_EQ (numbersOf (arpeggiateNotes (four, 0.25, 0, 0.5, 4, 42)), (std::vector<int> { 60, 65, 62, 64 }));
}

TEST (Arpeggiator, TheCountRunsOnAcrossChordsAndSingleNotesDrawNothing)
{
    // Two chords with a one-beat gap: the gap emits nothing, the second chord continues the count.
    const std::vector<Note> twoChords { held (60, 0.0, 1.0), held (64, 0.0, 1.0), held (67, 0.0, 1.0),
                                        held (48, 2.0, 1.0), held (52, 2.0, 1.0), held (55, 2.0, 1.0) };
    const auto notes = arpeggiateNotes (twoChords, 0.25, 0, 0.5, 0, 42);
    // Each chord gets 4 steps. The second starts at step 4, and 4 mod 3 = 1 picks its middle note,
    // so it opens on 52 and not on 48.
    EXPECT_EQ (numbersOf (notes), (std::vector<int> { 60, 64, 67, 60, 52, 55, 48, 52 }));
    EXPECT_DOUBLE_EQ (notes[4].startBeat, 2.0);

    // A single held note before the triad consumes no draw: the triad's order is seed 42's.
    std::vector<Note> leadIn { held (72, 0.0, 1.0) };
    for (auto note : kTriad)
    {
        // Moves the triad to where the lead-in note ends, so the two never sound together.
        note.startBeat = 1.0;
        leadIn.push_back (note);
    }

    const auto withLead = numbersOf (arpeggiateNotes (leadIn, 0.25, 0, 0.5, 5, 42));
    ASSERT_EQ (withLead.size(), 12u);
    // The first 4 of the 12 notes are the lead-in's. The other 8 match the pattern 5 list above
    // from its start, so a random round begins afresh with the chord and does not follow the
    // running count.
    EXPECT_EQ (std::vector<int> (withLead.begin() + 4, withLead.end()), (std::vector<int> { 60, 67, 64, 64, 60, 67, 64, 67 }));
}

TEST (Arpeggiator, TypesGatesAndTheEndOfTheSpan)
{
    // The distance between the first two starts; 0 when there is no second note, so a result that
    // is too short fails the comparison and is not read past its end.
    const auto steps = [] (const std::vector<Note>& notes)
    {
        return notes.size() < 2 ? 0.0 : notes[1].startBeat - notes[0].startBeat;
    };

    const std::vector<Note> long4 { held (60, 0.0, 4.0) };
    // Type 2 takes two thirds of the step, 0.5 * 2 / 3, and type 1 one and a half times it, 0.5 *
    // 1.5 = 0.75. These are compared exactly, without a tolerance.
    EXPECT_EQ (steps (arpeggiateNotes (long4, 0.5, 2, 0.5, 0, 42)), 0.3333333333333333);
    EXPECT_EQ (steps (arpeggiateNotes (long4, 0.5, 1, 0.5, 0, 42)), 0.75);
    EXPECT_EQ (steps (arpeggiateNotes (long4, 0.5, 7, 0.5, 0, 42)), 0.5) << "an unknown type is straight";

    // 0.125 * 0.05 = 0.00625 is raised to the shortest length, 0.01.
    EXPECT_DOUBLE_EQ (arpeggiateNotes (long4, 0.125, 0, 0.05, 0, 42).front().lengthBeats, 0.01) << "tiny gates";

    // Cut at the span's end: steps at 0, 0.5, 1.0 of a 1.2-beat note; the last is 0.2 long.
    const auto cut = arpeggiateNotes ({ held (60, 0.0, 1.2) }, 0.5, 0, 0.8, 0, 42);
    ASSERT_EQ (cut.size(), 3u);
    // The gate alone would give 0.4, but only 1.2 - 1.0 is left. That difference is not exactly
    // 0.2 in doubles, hence the tolerance.
    EXPECT_NEAR (cut.back().lengthBeats, 0.2, 1e-12);

    // A step 0.005 before the end would be shorter than 0.01: dropped.
    EXPECT_EQ (arpeggiateNotes ({ held (60, 0.0, 1.005) }, 0.5, 0, 0.8, 0, 42).size(), 2u);

    EXPECT_TRUE (arpeggiateNotes ({}, 0.5, 0, 0.8, 0, 42).empty());
    // A step of zero or less would never reach the end of the span, so it gives an empty list.
    EXPECT_TRUE (arpeggiateNotes (long4, 0.0, 0, 0.8, 0, 42).empty());
    EXPECT_TRUE (arpeggiateNotes (long4, -0.5, 0, 0.8, 0, 42).empty());
}

TEST (Arpeggiator, ANoteFarFromBeatZeroEndsTheLoop)
{
    // At 2^53 adding half a beat no longer moves the time: the arpeggio stops instead of spinning.
    const double far = std::ldexp (1.0, 53);
    // From 2^53 on, neighbouring doubles are 2 apart: far + 0.5 rounds back to far, while the
    // note's end at far + 8 is still a distinct, later time.
    const auto notes = arpeggiateNotes ({ held (60, far, 8.0) }, 0.5, 0, 0.8, 0, 42);
    // Only the first note is pinned down; that the call returns at all is the main check.
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes.front().startBeat, far);
}
} // namespace nvtest
