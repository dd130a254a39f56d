/*
 * Chops notes held in a NoteStore and checks the pieces that take their place. Each test prepares
 * a Note, usually from choppedNote, adds it to a store, calls applyChop with its id and reads the
 * outcome through copyNotes. The checks cover piece timing, ids and versions, the two slicing
 * modes, velocity, and how pitch and expression curves are cut or sampled. The sampling density is
 * also checked directly through pitchCurveSampleCount.
 */
#include "model/ChopBaker.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
/** A 4-beat note at beat 0, chopped over 0.25..0.75 at slice positions 0, 0.5 and 1. */
Note choppedNote (double gap)
{
    Note n;
    n.noteNumber = 64;
    n.startBeat = 0.0;
    n.lengthBeats = 4.0;
    n.velocity = 90;
    n.hasChop = true;
    n.chop.gap = gap;
    // The range is a fraction of the note and the slice positions are fractions of the range. Over
    // 4 beats the range covers beats 1 to 3, the slices are 1 to 2 and 2 to 3, the head is 0 to 1
    // and the tail 3 to 4.
    n.chop.rangeStart = 0.25;
    n.chop.rangeEnd = 0.75;
    n.chop.slicePositions = { 0.0, 0.5, 1.0 };
    return n;
}

// The result points into the vector passed in, so it is valid only as long as that vector lives
// unchanged; nullptr means that no note has the id.
const Note* noteWithId (const std::vector<Note>& notes, int id)
{
    for (const auto& n : notes)
        if (n.id == id)
            return &n;

    return nullptr;
}

// Gives 17 evenly spaced points that swing between 0.5 and -0.5, starting and ending on 0.5.
CurvePointList sineLikePoints()
{
    CurvePointList points;

    for (int i = 0; i <= 16; ++i)
        points.emplace_back (i / 16.0, (i % 2 == 0) ? 0.5 : -0.5);

    return points;
}
} // namespace

TEST (NoteStoreChop, ChoppedNoteBecomesHeadSlicesAndTailWithConsecutiveIds)
{
    struct Expected { double start; double length; };

    // The gap is the share of each slice cut from its end: 0.25 leaves 0.75 of a one-beat slice,
    // while the slice starts stay where they were.
    const struct
    {
        double gap;
        std::vector<Expected> pieces;
    } cases[] {
        { 0.0,  { { 0.0, 1.0 }, { 1.0, 1.0 },  { 2.0, 1.0 },  { 3.0, 1.0 } } },
        // the gap shortens the slices only, never the head or the tail
        { 0.25, { { 0.0, 1.0 }, { 1.0, 0.75 }, { 2.0, 0.75 }, { 3.0, 1.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gap);
        NoteStore store;
        // Another note goes in first, so the test can see that it stays at index 0 and that the
        // pieces follow from index 1.
        const int other = store.createNote (40, 8.0, 1.0);
        const int id = store.addNoteWithData (choppedNote (c.gap));
        // Read after both additions, so that the difference below comes from applyChop alone.
        const auto version = store.getVersion();

        const auto ids = store.applyChop (id);

        EXPECT_EQ (store.getVersion(), version + 1) << "one publication";
        ASSERT_EQ (ids, (std::set<int> { id + 1, id + 2, id + 3, id + 4 }));

        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 5u);
        EXPECT_EQ (notes[0].id, other) << "the other notes keep their place";
        EXPECT_EQ (noteWithId (notes, id), nullptr) << "the chopped note is gone";

        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const auto& piece = notes[i + 1];
            EXPECT_EQ (piece.id, id + 1 + (int) i);
            EXPECT_DOUBLE_EQ (piece.startBeat, c.pieces[i].start);
            EXPECT_DOUBLE_EQ (piece.lengthBeats, c.pieces[i].length);
            EXPECT_EQ (piece.noteNumber, 64);
            EXPECT_EQ (piece.velocity, 90);
            EXPECT_FALSE (piece.hasChop);
            EXPECT_TRUE (piece.pitchPoints.empty()) << "a note without pitch gives pieces without pitch";
        }
    }
}

TEST (NoteStoreChop, SilentSlicesOverTheWholeNoteRemoveIt)
{
    NoteStore store;
    // A gap of 1 leaves the slices no length, and a range over the whole note leaves no head or
    // tail. The empty result therefore comes with a removed note, unlike the empty result when
    // there is nothing to chop.
    auto n = choppedNote (1.0);
    n.chop.rangeStart = 0.0;
    n.chop.rangeEnd = 1.0;
    const int id = store.addNoteWithData (n);

    EXPECT_TRUE (store.applyChop (id).empty());
    EXPECT_EQ (store.getNoteCount(), 0);
}

TEST (NoteStoreChop, NothingToChopChangesNothing)
{
    NoteStore store;
    const int plain = store.createNote (60, 0.0, 1.0);

    auto single = choppedNote (0.0);
    // One position bounds no slice, since a slice needs a start and an end.
    single.chop.slicePositions = { 0.5 };
    const int oneSlicePosition = store.addNoteWithData (single);

    auto rhythmOnly = choppedNote (0.0);
    rhythmOnly.chop.mode = 0;   // rhythm ranges are read in rhythm mode only
    rhythmOnly.chop.slicePositions.clear();
    rhythmOnly.chop.rhythmRanges = { { 0.0, 1.0 } };
    const int rhythmInSliceMode = store.addNoteWithData (rhythmOnly);

    const auto version = store.getVersion();

    // 999 is an id the store never gave out; it is treated like the notes that cannot be chopped.
    for (int id : { plain, oneSlicePosition, rhythmInSliceMode, 999 })
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (store.applyChop (id).empty());
    }

    // An unchanged version shows that the refused calls published nothing, not merely that the
    // notes look the same.
    EXPECT_EQ (store.getVersion(), version);
    EXPECT_EQ (store.getNoteCount(), 3);
}

TEST (NoteStoreChop, RhythmModeUsesRangesAndFallsBackToSlicePositions)
{
    NoteStore store;

    auto ranges = choppedNote (0.0);
    ranges.chop.mode = 1;
    ranges.chop.rangeStart = 0.0;
    ranges.chop.rangeEnd = 1.0;
    // Over 4 beats these ranges give pieces at 0 to 1 and 2 to 4, and the stretch between them
    // stays silent.
    ranges.chop.rhythmRanges = { { 0.0, 0.25 }, { 0.5, 1.0 } };
    const int rangesId = store.addNoteWithData (ranges);

    // This note is in rhythm mode but has no rhythm ranges, so its three slice positions are used
    // and give two slices.
    auto fallback = choppedNote (0.0);
    fallback.chop.mode = 1;
    fallback.chop.rangeStart = 0.0005;   // too near the start for a head
    fallback.chop.rangeEnd = 0.9995;     // too near the end for a tail
    const int fallbackId = store.addNoteWithData (fallback);

    EXPECT_EQ (store.applyChop (rangesId).size(), 2u);
    EXPECT_EQ (store.applyChop (fallbackId).size(), 2u) << "two slices, no head, no tail";

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_DOUBLE_EQ (notes[0].startBeat, 0.0);
    EXPECT_DOUBLE_EQ (notes[0].lengthBeats, 1.0);
    EXPECT_DOUBLE_EQ (notes[1].startBeat, 2.0);
    EXPECT_DOUBLE_EQ (notes[1].lengthBeats, 2.0);
    // The first slice begins at the range start, 0.0005 x 4 = 0.002 beats; the skipped head does
    // not pull it back to 0.
    EXPECT_NEAR (notes[2].startBeat, 0.002, 1e-12);
}

TEST (NoteStoreChop, VelocityCurveScalesSlicesButNeverSilencesThem)
{
    NoteStore store;
    auto n = choppedNote (0.0);
    n.velocity = 100;
    // slice midpoints lie at 0.25 and 0.75 of the chop range
    n.chop.velocityPoints = { CurvePoint (0.25, 0.0), CurvePoint (0.75, 0.5) };
    store.addNoteWithData (n);

    // A fresh store gives its first note the id 1, which the literal 1 here and in later tests
    // relies on.
    store.applyChop (1);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].velocity, 100) << "the head is not a slice";
    // The curve value at a slice's midpoint multiplies the velocity: 100 x 0 is raised to 1, as a
    // velocity of 0 would mean silence, and 100 x 0.5 gives 50. Head and tail keep the full 100.
    EXPECT_EQ (notes[1].velocity, 1);
    EXPECT_EQ (notes[2].velocity, 50);
    EXPECT_EQ (notes[3].velocity, 100);
}

TEST (NoteStoreChop, PiecePitchIsStraightWhereItCanBeAndSampledWhereItBends)
{
    // A straight ramp gives every piece exactly its two end values.
    {
        NoteStore store;
        auto n = choppedNote (0.0);
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 4.0) };
        store.addNoteWithData (n);
        store.applyChop (1);

        // The pieces each span a quarter of the note, so the ramp from 0 to 4 rises by 1 in each
        // one.
        const double ends[][2] { { 0.0, 1.0 }, { 1.0, 2.0 }, { 2.0, 3.0 }, { 3.0, 4.0 } };
        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 4u);

        for (size_t i = 0; i < notes.size(); ++i)
        {
            ASSERT_EQ (notes[i].pitchPoints.size(), 2u);
            EXPECT_NEAR (notes[i].pitchPoints[0].value, ends[i][0], 1e-9);
            EXPECT_NEAR (notes[i].pitchPoints[1].value, ends[i][1], 1e-9);
        }
    }

    // A bend inside a slice: slices that follow the curve are sampled, the others get a line.
    for (const bool followCurve : { true, false })
    {
        SCOPED_TRACE (followCurve);
        NoteStore store;
        auto n = choppedNote (0.0);
        n.chop.followCurve = followCurve;
        // The peak at 0.375 is the middle of the first slice, 0.25 to 0.5. The curve is worth 2.0
        // and 2.4 at the slice's ends, so a line between them would miss the peak of 3.
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.375, 3.0), CurvePoint (1.0, 0.0) };
        store.addNoteWithData (n);
        store.applyChop (1);

        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 4u);
        // the first slice spans 0.25 of the note: max (8, floor (0.25 x 128)) = 32 steps
        const auto& slice = notes[1].pitchPoints;
        ASSERT_EQ (slice.size(), followCurve ? 33u : 2u);
        EXPECT_NEAR (slice.front().value, n.pitchOffsetAtNormalised (0.25), 1e-9);
        EXPECT_NEAR (slice.back().value, n.pitchOffsetAtNormalised (0.5), 1e-9);

        if (followCurve)
        {
            // Step 16 of 32 falls at 0.25 + 0.5 x 0.25 = 0.375, exactly on the peak.
            EXPECT_NEAR (slice[16].value, 3.0, 1e-9) << "the peak at the slice's middle survives";
        }
    }
}

TEST (NoteStoreChop, PitchLfoIsSampledSixteenTimesPerCycleOrMore)
{
    Note n = choppedNote (0.0);
    n.chop.rangeStart = 0.0;
    n.chop.rangeEnd = 1.0;
    CurveLfo lfo;
    lfo.startT = 0.0;
    lfo.endT = 1.0;
    lfo.cycles = 4.0;
    lfo.generatedPoints = sineLikePoints();
    n.pitchLfos = { lfo };

    // max (floor (0.5 x 128) = 64, ceil (4 x 0.5 x 16) = 32)
    EXPECT_EQ (pitchCurveSampleCount (n, 0.5), 64);
    n.pitchLfos[0].cycles = 40.0;
    // Now the LFO term wins: 40 x 0.5 x 16 = 320. With 4000 cycles it would be 32000, which is
    // held to 1024.
    EXPECT_EQ (pitchCurveSampleCount (n, 0.5), 320);
    n.pitchLfos[0].cycles = 4000.0;
    EXPECT_EQ (pitchCurveSampleCount (n, 0.5), 1024);
    n.pitchLfos.clear();
    // Without an LFO the count stays between 8 and 256: a span of 4 asks for 512 and a span of
    // 0.01 for only 1.
    EXPECT_EQ (pitchCurveSampleCount (n, 4.0), 256);
    EXPECT_EQ (pitchCurveSampleCount (n, 0.01), 8);

    // The local lfo still has 4 cycles, because the changes above were made to the copy inside the
    // note.
    n.pitchLfos = { lfo };
    NoteStore store;
    store.addNoteWithData (n);
    store.applyChop (1);

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);

    for (const auto& piece : notes)
    {
        // Each piece spans half the note, so 64 steps give 65 points, counting both ends.
        EXPECT_EQ (piece.pitchPoints.size(), 65u);
        EXPECT_TRUE (piece.pitchLfos.empty()) << "the LFO is baked into the points";
    }
}

TEST (NoteStoreChop, ExpressionIsCutToTheSoundingSpan)
{
    auto n = choppedNote (0.5);
    n.chop.rangeStart = 0.0;
    n.chop.rangeEnd = 1.0;
    n.chop.slicePositions = { 0.0, 1.0 };   // one slice over the whole note, sounding over 0..0.5
    // Cut at 0.5 and stretched back to 0..1, the point at 0.25 moves to 0.5. The new end lies a
    // third of the way from 0.25 to 1.0, which gives the value 1/3.
    n.pressurePoints = { CurvePoint (0.0, 1.0), CurvePoint (0.25, 0.0), CurvePoint (1.0, 1.0) };
    n.pressureEdited = true;
    n.releaseVelocity = 17;
    ExprLfo slideLfo;
    slideLfo.type = ExprLfo::kSlide;
    slideLfo.cycles = 2.0;
    slideLfo.generatedPoints = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.8) };
    n.exprLfos = { slideLfo };

    NoteStore store;
    const int id = store.addNoteWithData (n);
    // addNoteWithData gave the pan curve its default; take it away to see that nothing is invented
    auto stored = *store.findNote (id);
    stored.panPoints.clear();
    store.replaceNote (id, stored);

    store.applyChop (id);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& piece = notes[0];

    ASSERT_EQ (piece.pressurePoints.size(), 3u) << "plain curve: ends plus the point inside";
    EXPECT_DOUBLE_EQ (piece.pressurePoints[0].value, 1.0);
    EXPECT_DOUBLE_EQ (piece.pressurePoints[1].time, 0.5);
    EXPECT_DOUBLE_EQ (piece.pressurePoints[1].value, 0.0);
    EXPECT_NEAR (piece.pressurePoints[2].value, 1.0 / 3.0, 1e-9);

    // w = 0.5: max (floor (0.5 x 96) = 48, ceil (2 x 0.5 x 10) = 10) + 8 = 56 steps
    ASSERT_EQ (piece.slidePoints.size(), 57u);
    // The wave rises from 0.2 to 0.8 across the note, so it stands at 0.5 where the sound stops
    // halfway.
    EXPECT_NEAR (piece.slidePoints.back().value, 0.5, 1e-9);

    EXPECT_TRUE (piece.panPoints.empty());
    EXPECT_TRUE (piece.pressureEdited);
    EXPECT_EQ (piece.releaseVelocity, 17);
    EXPECT_TRUE (piece.exprLfos.empty());
}

// Opacity does not carry over either: the pieces start again at 1, while colours, line width,
// ghosting, the controller lane and micro pitch are copied.
TEST (NoteStoreChop, PiecesKeepTheLookButNotTheLinkGroup)
{
    auto n = choppedNote (0.0);
    n.ghosted = true;
    n.hasCustomColours = true;
    n.colourA = 0xFF112233;
    n.lineWidth = 3.0f;
    n.exprCcLane = 4;
    n.linkGroup = 7;
    n.opacity = 0.3f;
    n.microPitch = 0.25;

    NoteStore store;
    store.addNoteWithData (n);
    store.applyChop (1);

    for (const auto& piece : store.copyNotes())
    {
        EXPECT_TRUE (piece.ghosted);
        EXPECT_TRUE (piece.hasCustomColours);
        EXPECT_EQ (piece.colourA, 0xFF112233u);
        EXPECT_EQ (piece.lineWidth, 3.0f);
        EXPECT_EQ (piece.exprCcLane, 4);
        EXPECT_DOUBLE_EQ (piece.microPitch, 0.25);
        EXPECT_EQ (piece.linkGroup, 0);
        EXPECT_EQ (piece.opacity, 1.0f);
    }
}
