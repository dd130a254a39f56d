// Notes and lanes are shared, immutable records: an edit replaces the records it changes, and the
// published snapshots and the undo steps share every other one. These tests look at the records'
// identity (the same object, not an equal copy), at the values undo and redo give back, and at
// what a long undo history costs in memory.

#include "model/NoteStore.h"
#include "model/PlaybackExpansion.h"
#include "support/AllocationCounter.h"
#include "support/DenseSketch.h"
#include "support/SketchText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{
// The tests use note positions up to 5 and lane positions up to 2, so neither count can go lower.
constexpr int kNotes = 6;
constexpr int kLanes = 3;

/** The snapshot the audio thread would read now, kept as a list of shared records. */
NoteList publishedNotes (NoteStore& store)
{
    // The guard is gone once this statement ends. The returned list has its own handles, which
    // keep the records alive for comparison after later edits.
    return store.acquireSnapshot().getNotes();
}

/** Positions whose records are different objects in the two lists (which have the same size). */
template <typename Records>
std::set<size_t> replacedRecords (const Records& before, const Records& after)
{
    std::set<size_t> replaced;

    // Positions are compared one to one, so this suits only edits that keep the number of records:
    // after a removal, the records behind the gap would count as replaced too.
    for (size_t i = 0; i < before.size(); ++i)
        if (before.handle (i) != after.handle (i))
            replaced.insert (i);

    return replaced;
}

// A filled store with no undo steps yet. ids and laneIds follow the list order, so ids[2] belongs
// to the note at position 2, which lets a test compare an id's index with the positions from
// replacedRecords.
struct SharingFixture
{
    NoteStore store;
    std::vector<int> ids;
    std::vector<int> laneIds;

    SharingFixture()
    {
        for (int i = 0; i < kNotes; ++i)
            ids.push_back (store.addNoteWithData (nvtest::makeDenseNote (i)));

        for (int k = 0; k < kLanes; ++k)
        {
            laneIds.push_back (store.addCcLane (20 + k, "Lane"));
            store.appendCcLanePoints (laneIds.back(), { CurvePoint (0.0, 0.2), CurvePoint (4.0, 0.8) });
        }
    }
};

size_t heapInUse()
{
    return nvtest::AllocationCounter::liveBytes();
}
} // namespace

TEST (NoteStoreSharing, AnEditReplacesOnlyTheRecordItChanges)
{
    const struct
    {
        const char* what;
        std::function<void (NoteStore&, int)> edit;
    } edits[] = {
        { "velocity", [] (NoteStore& s, int id) { s.setVelocity (id, 5); } },
        { "move", [] (NoteStore& s, int id) { s.moveNote (id, 70, 9.0); } },
        { "pitch point", [] (NoteStore& s, int id) { s.insertPitchPoint (id, 0.33, 1.0); } },
        { "pressure curve", [] (NoteStore& s, int id) { s.setPressurePoints (id, { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9) }); } },
        { "pitch LFO depth", [] (NoteStore& s, int id) { s.setPitchLfoDepth (id, 0, 0.25); } },
        { "colours", [] (NoteStore& s, int id) { s.setCustomColours (id, 0xFF102030, 0xFF405060); } },
    };

    for (const auto& c : edits)
    {
        SharingFixture f;
        const size_t target = 2;
        // Holding these handles also keeps the old records from being freed, so a new record
        // cannot take an old one's address and pass for it.
        const auto before = publishedNotes (f.store);

        f.store.pushUndo();
        c.edit (f.store, f.ids[target]);
        const auto after = publishedNotes (f.store);

        EXPECT_EQ (replacedRecords (before, after), std::set<size_t> { target }) << c.what;
        // The identity check alone would pass for an edit that only made an equal copy; the texts
        // show that a value really changed.
        EXPECT_NE (nvtest::notesText (before), nvtest::notesText (after)) << c.what;

        // The undo step held the records the sketch had: undoing brings back those very objects,
        // and redoing brings back the edited one.
        f.store.undo();
        EXPECT_TRUE (replacedRecords (before, publishedNotes (f.store)).empty()) << c.what;

        f.store.redo();
        EXPECT_TRUE (replacedRecords (after, publishedNotes (f.store)).empty()) << c.what;
    }
}

TEST (NoteStoreSharing, ALaneEditReplacesOnlyThatLane)
{
    SharingFixture f;
    const auto before = f.store.shareCcLanes();

    f.store.pushUndo();
    f.store.moveCcLanePoint (f.laneIds[1], 0, 0.5, 0.4);
    const auto after = f.store.shareCcLanes();

    EXPECT_EQ (replacedRecords (before, after), std::set<size_t> { 1 });
    EXPECT_DOUBLE_EQ (before[1].points[0].time, 0.0) << "the shared copy keeps its values";
    EXPECT_DOUBLE_EQ (after[1].points[0].time, 0.5);

    f.store.undo();
    EXPECT_TRUE (replacedRecords (before, f.store.shareCcLanes()).empty());

    // A lane handed out for editing in place gets a record of its own first.
    auto* lane = f.store.findCcLane (f.laneIds[0]);
    ASSERT_NE (lane, nullptr);
    // If the lane were still shared, this write would show in the other lists that hold it, such
    // as before.
    lane->defaultValue = 0.9;
    EXPECT_DOUBLE_EQ (before[0].defaultValue, 0.5);
    // Only position 0 differs, because the undo above put the old record of lane 1 back.
    EXPECT_EQ (replacedRecords (before, f.store.shareCcLanes()), std::set<size_t> { 0 });
}

TEST (NoteStoreSharing, UndoAndRedoGiveBackEqualSketches)
{
    SharingFixture f;
    auto& store = f.store;

    // states[0] is the sketch before any step and states[i] the sketch after i steps, so the eight
    // steps give nine states.
    std::vector<juce::String> states { nvtest::notesText (store.copyNotes()) + nvtest::lanesText (store.copyCcLanes()) };

    // The steps run in this order on one store, so a later step can use only what the earlier ones
    // left: ids[1] is removed and ids[3] is cut, while ids[4] and ids[5] are still there for the
    // batch, which must undo as one step.
    const std::function<void()> steps[] = {
        [&] { store.setVelocity (f.ids[0], 1); },
        [&] { store.removeNote (f.ids[1]); },
        [&] { store.createNote (50, 1.0, 2.0); },
        [&] { store.splitNoteAt (f.ids[3], 0.5 + 3 * 0.25); },
        [&] { store.scaleTime (0.0, 2.0); },
        [&] { store.moveCcLanePoint (f.laneIds[2], 1, 6.0, 0.1); },
        [&] { store.removeCcLane (f.laneIds[0]); },
        [&] { store.beginBatch(); store.setLength (f.ids[4], 3.0); store.transposePitchCurve (f.ids[5], 2.0); store.endBatch(); },
    };

    for (const auto& step : steps)
    {
        store.pushUndo();
        step();
        states.push_back (nvtest::notesText (store.copyNotes()) + nvtest::lanesText (store.copyCcLanes()));
    }

    // Notes come from the published snapshot here, but came from the store when the states were
    // recorded, so undo and redo must also publish what they restore.
    const auto published = [&] { return nvtest::notesText (publishedNotes (store)) + nvtest::lanesText (store.copyCcLanes()); };

    // The condition compares before it decrements, so i runs from 7 down to 0 and the unsigned
    // index is not used after wrapping.
    for (size_t i = states.size() - 1; i-- > 0;)
    {
        store.undo();
        ASSERT_EQ (published(), states[i]) << "after undoing to state " << i;
    }

    EXPECT_FALSE (store.canUndo());

    for (size_t i = 1; i < states.size(); ++i)
    {
        store.redo();
        ASSERT_EQ (published(), states[i]) << "after redoing to state " << i;
    }
}

TEST (NoteStoreSharing, NotesAreFoundByIdInTheStoreAndInSnapshots)
{
    NoteStore store;
    std::vector<int> ids;

    for (int i = 0; i < 500; ++i)
        ids.push_back (store.createNote (40 + i % 40, i * 0.5, 0.5));

    // Removing, cutting and replacing keep the list in id order: new notes always come last.
    store.removeNote (ids[10]);
    const auto [left, right] = store.splitNoteAt (ids[20], 20 * 0.5 + 0.25);
    std::vector<Note> replacement { Note() };
    const auto replacedIds = store.replaceNotesById ({ ids[30], ids[31] }, replacement);

    // The guard has to outlive published, which points into the snapshot it holds.
    const auto snapshot = store.acquireSnapshot();
    const auto* published = snapshot.get();
    ASSERT_NE (published, nullptr);

    // The rows cover both ends of the list, ids taken out by each kind of edit, numbers below and
    // above the ids given, and ids[11], which moved up one position when ids[10] went, so an id
    // can't be turned straight into a position.
    const struct
    {
        int id;
        bool present;
    } cases[] = {
        { ids[0], true }, { ids[499], true }, { ids[11], true }, { ids[10], false }, { ids[20], false },
        { left, true }, { right, true }, { ids[30], false }, { *replacedIds.begin(), true }, { 0, false },
        { -5, false }, { 100000, false },
    };

    for (const auto& c : cases)
    {
        const auto* found = store.findNote (c.id);
        const auto* inSnapshot = published->findNote (c.id);
        EXPECT_EQ (found != nullptr, c.present) << c.id;
        EXPECT_EQ (inSnapshot != nullptr, c.present) << c.id;

        if (c.present && found != nullptr && inSnapshot != nullptr)
        {
            EXPECT_EQ (found->id, c.id);
            EXPECT_EQ (inSnapshot, found) << "the snapshot and the store share the record";
        }
    }
}

TEST (NoteStoreSharing, ListsWhoseIdsDoNotRiseAreStillSearchedWhole)
{
    // Lanes keep the ids a loaded sketch gave them, in any order.
    NoteStore store;
    std::vector<CcLane> lanes (4);
    // With ids 9, 3, 7, 1 a search by halves for 9 would look at 7, go right and miss the lane at
    // position 0. Such a search is valid only while the ids rise.
    const int laneIds[] = { 9, 3, 7, 1 };

    for (size_t i = 0; i < lanes.size(); ++i)
        lanes[i].id = laneIds[i];

    store.replaceCcLanes (lanes);

    for (const int id : laneIds)
        EXPECT_NE (store.findCcLane (id), nullptr) << id;

    EXPECT_EQ (store.findCcLane (5), nullptr);

    CcLaneList list (lanes);
    // The result is the position in the list, not a rank by id: 7 stands at 2 and 1 at 3. An id
    // that is not there gives -1.
    EXPECT_EQ (list.indexOfId (7), 2);
    EXPECT_EQ (list.indexOfId (1), 3);
    EXPECT_EQ (list.indexOfId (2), -1);
}

TEST (NoteStoreSharing, HundredUndoableEditsOfOneNoteKeepMemoryNearTheSketch)
{
    const auto empty = heapInUse();
    NoteStore store;
    nvtest::fillDenseSketch (store);
    const auto filled = heapInUse();
    ASSERT_GT (filled, empty);

    for (int i = 0; i < NoteStore::kMaxUndoEntries; ++i)
    {
        store.pushUndo();
        // The value stays within 1 to 127 and differs from one round to the next, so each round
        // after the first is sure to make a real change and needs a new record.
        store.setVelocity (1, 1 + i % 127);
    }

    const double sketch = (double) (filled - empty);
    const double withHistory = (double) (heapInUse() - empty);
    // A full copy of the notes for each step would cost about a hundred times the sketch. This
    // limit leaves the whole history less than half a sketch.
    EXPECT_LT (withHistory / sketch, 1.5) << "sketch " << sketch << " bytes, with 100 undo steps " << withHistory;
}

TEST (NoteStoreSharing, APublicationAfterAFewEditsSoundsAsTheWholeListWould)
{
    // Plain notes around chopped ones: a publication after an edit of plain notes is made from the
    // previous one, and must hold what expanding the whole list holds, in the same places.
    NoteStore store;
    std::vector<int> plain, chopped;

    for (int i = 0; i < 40; ++i)
    {
        auto note = nvtest::makeDenseNote (i);
        note.startBeat = 0.5 * i;
        note.lengthBeats = 1.0;
        // Notes 3, 11, 19, 27 and 35 are chopped, so plain notes stand before, between and after
        // them in the list.
        note.hasChop = i % 8 == 3;

        if (note.hasChop)
        {
            note.chop.rangeStart = 0.25;
            note.chop.rangeEnd = 0.75;
            note.chop.slicePositions = { 0.0, 0.5, 1.0 };
        }

        (note.hasChop ? chopped : plain).push_back (store.addNoteWithData (note));
    }

    // This note ends at 20.5, later than the others. Shortened to end at 19.75, it leaves the
    // latest end to the note before it, at 20.0, so a stored maximum that could only grow would be
    // wrong.
    const int last = plain.back();
    const struct
    {
        const char* name;
        // The edits run one after another on the same store, so each publication has the one
        // before it to build on and any error carried along would show in a later row.
        std::function<void()> edit;
    } edits[] = {
        { "a plain note after the chopped ones moved", [&] { store.moveNote (plain[30], 70, 3.25); } },
        { "a plain note before them moved", [&] { store.moveNote (plain[0], 50, 1.0); } },
        { "the note that ends last shortened", [&] { store.setNoteSpan (last, 19.5, 0.25); } },
        { "a plain note lengthened past the end", [&] { store.setNoteSpan (plain[10], 5.0, 30.0); } },
        { "two plain notes in one batch", [&] {
              store.beginBatch();
              store.moveNote (plain[5], 40, 8.0);
              store.moveNote (plain[25], 41, 9.0);
              store.endBatch();
          } },
        { "a chopped note moved", [&] { store.moveNote (chopped[1], 62, 12.0); } },
        { "a note added", [&] { store.addNoteWithData (nvtest::makeDenseNote (99)); } },
    };

    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.name);
        e.edit();
        const auto guard = store.acquireSnapshot();
        const auto& snapshot = *guard.get();

        std::vector<Note> whole;
        expandNotesForPlayback (NoteListView (snapshot.notes), whole);
        ASSERT_EQ (snapshot.playbackNotes.size(), whole.size());

        for (size_t i = 0; i < whole.size(); ++i)
        {
            EXPECT_EQ (snapshot.playbackNotes[i].id, whole[i].id) << i;
            EXPECT_EQ (snapshot.playbackNotes[i].startBeat, whole[i].startBeat) << i;
            EXPECT_EQ (snapshot.playbackNotes[i].noteNumber, whole[i].noteNumber) << i;
        }

        // Taken from the unexpanded notes, so a chopped note counts with its full length and not
        // with the end of its chop range.
        double end = 0.0;

        for (const auto& note : snapshot.notes)
            end = std::max (end, note.startBeat + note.lengthBeats);

        ASSERT_TRUE (snapshot.lastNoteEnd.has_value());
        EXPECT_EQ (*snapshot.lastNoteEnd, end);
    }
}
