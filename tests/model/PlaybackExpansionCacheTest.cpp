/*
 * Holds the cached expansion of chopped notes against the one-shot expansion, which serves as the
 * reference for order, ids and timing. It also compares record handles between lists, to show
 * which records are shared and which were made again after an edit.
 */
#include "model/PlaybackExpansion.h"
#include "model/PlaybackExpansionCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
Note plainNote (int id, double start)
{
    Note n;
    n.id = id;
    n.startBeat = start;
    n.lengthBeats = 1.0;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5) };
    return n;
}

// The chop covers 0.25 to 0.75 of the note, and three slice positions bound two slices. With the
// parts before and after the range that makes four pieces, the count the index checks below rely
// on.
Note choppedNote (int id, double start)
{
    auto n = plainNote (id, start);
    n.lengthBeats = 2.0;
    n.hasChop = true;
    n.chop.rangeStart = 0.25;
    n.chop.rangeEnd = 0.75;
    n.chop.slicePositions = { 0.0, 0.5, 1.0 };
    return n;
}

std::vector<int> idsOf (const NoteList& notes)
{
    std::vector<int> ids;

    for (const auto& n : notes)
        ids.push_back (n.id);

    return ids;
}

std::vector<int> idsOf (const std::vector<Note>& notes)
{
    std::vector<int> ids;

    for (const auto& n : notes)
        ids.push_back (n.id);

    return ids;
}

/** The expansion in one go, for comparison. */
std::vector<Note> expandedAtOnce (const NoteList& notes)
{
    std::vector<Note> out;
    expandNotesForPlayback (NoteListView (notes), out);
    return out;
}
} // namespace

TEST (PlaybackExpansionCache, ExpandsLikeTheOneShotExpansionAndSharesWhatItCan)
{
    auto unsliced = choppedNote (4, 8.0);
    // A single position bounds no slice.
    unsliced.chop.slicePositions = { 0.5 }; // a chop without slices plays whole

    const NoteList sketch (std::vector<Note> { plainNote (1, 0.0), choppedNote (2, 2.0), plainNote (3, 5.0), unsliced });
    PlaybackExpansionCache cache;
    const auto expanded = cache.expand (sketch);

    const auto reference = expandedAtOnce (sketch);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ (idsOf (expanded), idsOf (reference));

    for (size_t i = 0; i < reference.size(); ++i)
    {
        EXPECT_EQ (expanded[i].startBeat, reference[i].startBeat) << i;
        EXPECT_EQ (expanded[i].lengthBeats, reference[i].lengthBeats) << i;
        EXPECT_EQ (expanded[i].pitchPoints.size(), reference[i].pitchPoints.size()) << i;
    }

    // Notes that play as they are are the sketch's own records, not copies.
    EXPECT_EQ (expanded.handle (0), sketch.handle (0));
    // Note 2's pieces fill indices 1 to 4, so sketch notes 3 and 4 land at 5 and 6.
    EXPECT_EQ (expanded.handle (5), sketch.handle (2));
    EXPECT_EQ (expanded.handle (6), sketch.handle (3));
}

TEST (PlaybackExpansionCache, PiecesAreMadeAgainOnlyForAChoppedNoteThatChanged)
{
    NoteList sketch (std::vector<Note> { choppedNote (1, 0.0), choppedNote (2, 4.0), plainNote (3, 9.0) });
    PlaybackExpansionCache cache;
    const auto first = cache.expand (sketch);
    // Four pieces for each chopped note plus the plain one.
    ASSERT_EQ (first.size(), 9u);

    // An edit of note 2 (the store puts a changed copy in place of its record).
    sketch.edit (1).startBeat = 5.0;
    const auto second = cache.expand (sketch);

    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (second.handle (i), first.handle (i)) << "note 1's pieces are kept";

    EXPECT_NE (second.handle (4), first.handle (4)) << "note 2's pieces are new";
    // The first piece begins where its note begins, so it shows the new start.
    EXPECT_EQ (second[4].startBeat, 5.0);
    EXPECT_EQ (idsOf (second), idsOf (expandedAtOnce (sketch)));

    // A chopped note that leaves the sketch takes its pieces with it.
    sketch.erase (0);
    // Stale pieces are dropped during an expansion, so the count is read after this call. It is 1
    // because the plain note needs no entry.
    cache.expand (sketch);
    EXPECT_EQ (cache.getCachedNoteCount(), 1u);
}

TEST (PlaybackExpansionCache, ClashingPieceIdsAreSettledAsTheOneShotExpansionDoes)
{
    // Source ids 2^19 apart share a piece key.
    const NoteList sketch (std::vector<Note> { choppedNote (1, 0.0), choppedNote (1 + (1 << 19), 4.0) });
    PlaybackExpansionCache cache;
    // Which piece gives way depends on the ids already taken by others, so it has to be settled
    // over the whole list and not within one note's cached pieces.
    EXPECT_EQ (idsOf (cache.expand (sketch)), idsOf (expandedAtOnce (sketch)));
}
