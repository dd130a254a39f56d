/*
 * Checks how a NoteStore cuts one note in two and how it swaps notes for others. The tests fill a
 * store, call splitNoteAt, replaceNotesById or replaceNote, and read the result back through
 * findNote, copyNotes or a snapshot, using the version number to count publications. A split gives
 * both pieces new ids, so the tests go on with the returned pair, not the old id. Positions inside
 * a note are fractions of its length and have to be rescaled to each piece.
 */
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Points = std::vector<std::pair<double, double>>;

// A size mismatch leaves this helper before the loop can index past the end of the shorter list.
// It returns only from the helper; the calling test runs on.
void expectPoints (const CurvePointList& actual, const Points& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].time, expected[i].first, 1e-9) << "point " << i;
        EXPECT_NEAR (actual[i].value, expected[i].second, 1e-9) << "point " << i;
    }
}

CurvePointList pointsOf (const Points& points)
{
    CurvePointList list;

    for (const auto& [t, v] : points)
        list.emplace_back (t, v);

    return list;
}

/** A store holding one note at beat 0 of length 1 (plus a note before it); returns its id. */
int storeWith (NoteStore& store, Note note)
{
    // This neighbour takes the first place in the list although it starts at beat 10, so a test
    // can see that a split leaves other notes where they were.
    store.createNote (30, 10.0, 1.0);
    return store.addNoteWithData (std::move (note));
}
} // namespace

TEST (NoteStoreSplit, RefusesCutsTooNearEitherEnd)
{
    // NaN has its own row because ordered comparisons with it are false: a check that only asks
    // whether the cut is too near an end would let it through.
    const struct { double beat; bool splits; } cases[] {
        { 4.01, false }, { 4.0, false }, { 3.0, false },
        { 4.012, false },   // the left piece would be shorter than the shortest note
        { 4.02, true },  { 5.0, true },
        { 5.99, false }, { 6.5, false },
        { std::numeric_limits<double>::quiet_NaN(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beat);
        NoteStore store;
        const int id = store.createNote (60, 4.0, 2.0);
        const auto version = store.getVersion();

        const auto [left, right] = store.splitNoteAt (id, c.beat);

        if (! c.splits)
        {
            EXPECT_EQ (left, -1);
            EXPECT_EQ (right, -1);
            EXPECT_EQ (store.getVersion(), version);
            EXPECT_EQ (store.getNoteCount(), 1);
            continue;
        }

        // The pieces take two consecutive new ids, and removing one note and adding two still
        // counts as one publication.
        EXPECT_EQ (right, left + 1);
        EXPECT_EQ (store.getVersion(), version + 1);
        ASSERT_NE (store.findNote (left), nullptr);
        EXPECT_NEAR (store.findNote (left)->lengthBeats, c.beat - 4.0, 1e-12);
        EXPECT_NEAR (store.findNote (right)->startBeat, c.beat, 1e-12);
        EXPECT_NEAR (store.findNote (right)->getEndBeat(), 6.0, 1e-12);
        EXPECT_EQ (store.findNote (id), nullptr);
    }

    NoteStore store;
    EXPECT_EQ (store.splitNoteAt (42, 0.5), std::make_pair (-1, -1)) << "unknown id";
}

// With the cut at 0.5, a left time becomes t / 0.5 and a right time (t - 0.5) / 0.5. The ramp from
// 0 to 2 reads 1.0 at the cut, which becomes the left piece's last point and the right piece's
// first.
TEST (NoteStoreSplit, PitchCurveIsCutAtTheStraightLineValue)
{
    const struct
    {
        const char* what;
        // For the late first point, the line from pitch 0 at time 0 to 4.0 at 0.8 reads 4.0 x 0.5
        // / 0.8 = 2.5 at the cut, and the point itself moves to (0.8 - 0.5) / 0.5 = 0.6. The left
        // piece gets no point at 0, as the rise from there is implied.
        Points points;
        Points left;
        Points right;
    } cases[] {
        { "ramp", { { 0.0, 0.0 }, { 1.0, 2.0 } }, { { 0.0, 0.0 }, { 1.0, 1.0 } }, { { 0.0, 1.0 }, { 1.0, 2.0 } } },
        // the point at the cut belongs to neither piece; they meet at the value read there
        { "point at the cut", { { 0.0, 0.0 }, { 0.5, 3.0 }, { 1.0, 1.0 } },
          { { 0.0, 0.0 }, { 1.0, 3.0 } }, { { 0.0, 3.0 }, { 1.0, 1.0 } } },
        // before the first point the curve rises from the note's own pitch
        { "first point late", { { 0.8, 4.0 } }, { { 1.0, 2.5 } }, { { 0.0, 2.5 }, { 0.6, 4.0 } } },
        { "no pitch", {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoteStore store;
        Note n;
        n.pitchPoints = pointsOf (c.points);
        const int id = storeWith (store, n);

        const auto [left, right] = store.splitNoteAt (id, 0.5);
        expectPoints (store.findNote (left)->pitchPoints, c.left);
        expectPoints (store.findNote (right)->pitchPoints, c.right);
    }
}

TEST (NoteStoreSplit, HandlesStretchWithTheirPieceAndOthersKeepTheirPlace)
{
    NoteStore store;
    Note n;
    n.lengthBeats = 4.0;
    n.velocity = 77;
    n.ghosted = true;
    n.linkGroup = 3;
    n.pitchPoints = { CurvePoint (0.25, 1.0), CurvePoint (0.75, 1.0) };
    // Handle offsets in time are fractions of the note too. Halving the length doubles them, 0.1
    // to 0.2 and -0.1 to -0.2, while the offset in pitch stays 0.4.
    n.pitchPoints[0].handleOutX = 0.1;
    n.pitchPoints[0].handleOutY = 0.4;
    n.pitchPoints[1].handleInX = -0.1;
    const int id = storeWith (store, n);

    const auto [left, right] = store.splitNoteAt (id, 2.0);

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].noteNumber, 30);
    EXPECT_EQ (notes[1].id, left);
    EXPECT_EQ (notes[2].id, right);

    EXPECT_DOUBLE_EQ (notes[1].pitchPoints[0].handleOutX, 0.2);
    EXPECT_DOUBLE_EQ (notes[1].pitchPoints[0].handleOutY, 0.4);
    // Index 1, because the right piece begins with the point added at the cut; the old point from
    // 0.75 follows it at 0.5.
    EXPECT_DOUBLE_EQ (notes[2].pitchPoints[1].handleInX, -0.2);

    for (const auto& piece : { notes[1], notes[2] })
    {
        EXPECT_EQ (piece.velocity, 77);
        EXPECT_TRUE (piece.ghosted);
        // The pieces leave the old note's link group, unlike velocity and the ghosted flag, which
        // carry over.
        EXPECT_EQ (piece.linkGroup, 0);
    }
}

TEST (NoteStoreSplit, ExpressionCurvesMeetAtTheCut)
{
    const struct
    {
        const char* what;
        Points points;
        Points left;
        Points right;
    } cases[] {
        { "falling", { { 0.0, 1.0 }, { 1.0, 0.0 } }, { { 0.0, 1.0 }, { 1.0, 0.5 } }, { { 0.0, 0.5 }, { 1.0, 0.0 } } },
        { "empty", {}, {}, {} },
        { "point at the cut", { { 0.0, 0.0 }, { 0.5, 0.8 }, { 1.0, 0.2 } },
          { { 0.0, 0.0 }, { 1.0, 0.8 } }, { { 0.0, 0.8 }, { 1.0, 0.2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CurvePointList left, right;
        NoteStore::splitCurvePointsAt (pointsOf (c.points), 0.5, left, right);
        expectPoints (left, c.left);
        expectPoints (right, c.right);
    }

    // Through the store: a pressure curve emptied after storing stays empty in both pieces.
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);
    auto emptied = *store.findNote (id);
    emptied.pressurePoints.clear();
    emptied.slidePoints = pointsOf ({ { 0.0, 1.0 }, { 1.0, 0.0 } });
    // replaceNote stores the empty curve as given, unlike replaceNotesById, which fills an empty
    // curve with a flat one. The split must not fill it either.
    store.replaceNote (id, emptied);

    const auto [left, right] = store.splitNoteAt (id, 0.5);
    EXPECT_TRUE (store.findNote (left)->pressurePoints.empty());
    EXPECT_TRUE (store.findNote (right)->pressurePoints.empty());
    expectPoints (store.findNote (right)->slidePoints, { { 0.0, 0.5 }, { 1.0, 0.0 } });
}

TEST (NoteStoreSplit, ChopGoesToThePieceThatHoldsItsRangeClampedToThatPiece)
{
    const struct
    {
        // r0 and r1 are the chop range in the whole note, s and e the range expected in the piece
        // that keeps it. 0.6..0.9 becomes (0.6 - 0.5) / 0.5 = 0.2 to 0.8 on the right; 0.2..0.8
        // becomes 0.4 to 1.6 on the left, clamped to 1.0.
        double r0, r1;
        // One flag is set per row. A range from 0.4992 still goes right although it begins just
        // before the cut; its start comes out at -0.0016 and is clamped to 0.
        bool onLeft, onRight;
        double s, e;
    } cases[] {
        { 0.6, 0.9, false, true, 0.2, 0.8 },
        { 0.1, 0.4, true, false, 0.2, 0.8 },
        { 0.2, 0.8, true, false, 0.4, 1.0 },       // across the cut: the left keeps it up to its end
        // just past the cut: never beyond the piece's own ends
        { 0.1, 0.5008, true, false, 0.2, 1.0 },
        { 0.4992, 0.9, false, true, 0.0, 0.8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.r0 << ".." << c.r1);
        NoteStore store;
        Note n;
        n.hasChop = true;
        n.chop.rangeStart = c.r0;
        n.chop.rangeEnd = c.r1;
        n.chop.gap = 0.3;
        n.chop.slicePositions = { 0.0, 0.5, 1.0 };
        const int id = storeWith (store, n);

        const auto [leftId, rightId] = store.splitNoteAt (id, 0.5);
        const Note& left = *store.findNote (leftId);
        const Note& right = *store.findNote (rightId);
        EXPECT_EQ (left.hasChop, c.onLeft);
        EXPECT_EQ (right.hasChop, c.onRight);

        const Note& chopped = c.onLeft ? left : right;
        EXPECT_NEAR (chopped.chop.rangeStart, c.s, 1e-9);
        EXPECT_NEAR (chopped.chop.rangeEnd, c.e, 1e-9);
        EXPECT_DOUBLE_EQ (chopped.chop.gap, 0.3);
        EXPECT_EQ (chopped.chop.slicePositions.size(), 3u);
    }
}

TEST (NoteStoreSplit, PitchLfosFollowTheirSideAndOnesAcrossTheCutAreDropped)
{
    NoteStore store;
    Note n;
    const auto lfo = [] (double s, double e) { CurveLfo l; l.startT = s; l.endT = e; l.cycles = 3.0; return l; };
    // The first lies left of the cut and maps to 0.2..0.8, the second spans 0.5 and goes to
    // neither piece, the third maps to 0.2..1.0 on the right.
    n.pitchLfos = { lfo (0.1, 0.4), lfo (0.3, 0.7), lfo (0.6, 1.0) };
    ExprLfo pressureLfo;
    pressureLfo.startT = 0.0;
    pressureLfo.endT = 0.2;
    n.exprLfos = { pressureLfo };
    const int id = storeWith (store, n);

    const auto [leftId, rightId] = store.splitNoteAt (id, 0.5);
    const Note& left = *store.findNote (leftId);
    const Note& right = *store.findNote (rightId);

    ASSERT_EQ (left.pitchLfos.size(), 1u);
    EXPECT_NEAR (left.pitchLfos[0].startT, 0.2, 1e-9);
    EXPECT_NEAR (left.pitchLfos[0].endT, 0.8, 1e-9);
    EXPECT_DOUBLE_EQ (left.pitchLfos[0].cycles, 3.0);

    ASSERT_EQ (right.pitchLfos.size(), 1u);
    EXPECT_NEAR (right.pitchLfos[0].startT, 0.2, 1e-9);
    EXPECT_NEAR (right.pitchLfos[0].endT, 1.0, 1e-9);

    // Expression LFOs are dropped even when, like this one at 0.0..0.2, they lie wholly inside one
    // piece.
    EXPECT_TRUE (left.exprLfos.empty());
    EXPECT_TRUE (right.exprLfos.empty());
}

TEST (NoteStoreReplace, SwapsNotesForNewOnesWithFreshIdsInOnePublication)
{
    NoteStore store;

    for (int i = 0; i < 10; ++i)
        store.createNote (50 + i, i, 1.0);

    std::vector<Note> newNotes (3);
    newNotes[0].noteNumber = 70;
    newNotes[1].slidePoints.clear();
    newNotes[2].pressurePoints = { CurvePoint (0.0, 0.3) };
    const auto version = store.getVersion();

    // The store's ids run from 1 to 10, so 3 and 9 are removed, 77 matches nothing and is ignored,
    // and 10 - 2 + 3 leaves 11 notes. The new ones go to the end of the list.
    const auto ids = store.replaceNotesById ({ 3, 9, 77 }, newNotes);

    EXPECT_EQ (store.getVersion(), version + 1);
    EXPECT_EQ (ids, (std::set<int> { 11, 12, 13 }));
    EXPECT_EQ (newNotes[0].id, 11);
    EXPECT_EQ (newNotes[2].id, 13);
    // The vector passed in is updated as well: the caller sees the new ids and the flat curves put
    // in place of empty ones.
    expectPoints (newNotes[1].slidePoints, { { 0.0, 0.5 }, { 1.0, 0.5 } });

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 11u);
    EXPECT_EQ (store.findNote (3), nullptr);
    EXPECT_EQ (store.findNote (9), nullptr);
    EXPECT_EQ (notes[2].id, 4) << "the remaining notes keep their order";
    EXPECT_EQ (notes[8].id, 11);
    EXPECT_EQ (notes[8].noteNumber, 70);
    expectPoints (notes[9].slidePoints, { { 0.0, 0.5 }, { 1.0, 0.5 } });
    expectPoints (notes[9].pressurePoints, { { 0.0, 1.0 }, { 1.0, 1.0 } });
    expectPoints (notes[10].pressurePoints, { { 0.0, 0.3 } });   // a curve with points stays as it is

    std::vector<Note> none;
    EXPECT_TRUE (store.replaceNotesById ({ 99 }, none).empty());
    EXPECT_EQ (store.getVersion(), version + 2) << "publishes even when nothing matched";
}

TEST (NoteStoreReplace, ReplacingEachNoteInsideABatchPublishesOnce)
{
    NoteStore store;
    std::vector<int> ids;

    for (int i = 0; i < 10; ++i)
        ids.push_back (store.createNote (60, i, 1.0));

    const auto version = store.getVersion();
    store.beginBatch();

    for (int id : ids)
    {
        // findNote reads the store's own list, so it works during the batch. The edit is made on a
        // copy and takes effect only through replaceNote.
        auto changed = *store.findNote (id);
        changed.velocity = 20;
        store.replaceNote (id, changed);
    }

    EXPECT_EQ (store.getVersion(), version) << "nothing published while the batch is open";
    store.endBatch();

    EXPECT_EQ (store.getVersion(), version + 1);
    auto guard = store.acquireSnapshot();
    ASSERT_EQ (guard.getNotes().size(), 10u);

    for (const auto& n : guard.getNotes())
        EXPECT_EQ (n.velocity, 20);
}
