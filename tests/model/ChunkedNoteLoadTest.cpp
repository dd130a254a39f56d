// A whole list of notes going into the store over several steps as one: the audio thread sees
// the notes before until the last share is in, then the notes after, in one publication.

#include "model/ChunkedNoteLoad.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
Note noteAt (int noteNumber, double startBeat, int linkGroup = 0)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.linkGroup = linkGroup;
    return note;
}

std::vector<int> noteNumbersOf (const NoteList& notes)
{
    std::vector<int> numbers;

    for (const auto& n : notes)
        numbers.push_back (n.noteNumber);

    return numbers;
}

/** What the audio thread reads now. */
std::vector<int> played (NoteStore& store)
{
    return noteNumbersOf (store.acquireSnapshot().getNotes());
}

std::vector<Note> notesFrom (int firstNumber, int count)
{
    std::vector<Note> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back (noteAt (firstNumber + i, i * 0.5, i == 1 ? 9 : 0));

    return notes;
}
} // namespace

TEST (ChunkedNoteLoad, ReplacingOrAppendingInSharesPublishesOnceAtTheEnd)
{
    const struct
    {
        const char* name;
        bool replace;
        std::vector<int> after;
    } cases[] = {
        { "replace", true, { 60, 61, 62, 63, 64 } },
        { "append", false, { 40, 41, 60, 61, 62, 63, 64 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const int oldId = store.addNoteWithData (noteAt (40, 0.0));
        store.addNoteWithData (noteAt (41, 1.0));
        const auto versionBefore = store.getVersion();

        ChunkedNoteLoad load (notesFrom (60, 5));

        // Made without a store: nothing changed yet.
        EXPECT_EQ (played (store), (std::vector<int> { 40, 41 }));

        load.start (store, c.replace);
        EXPECT_FALSE (load.putIn (2));
        EXPECT_FALSE (load.putIn (2));
        EXPECT_FLOAT_EQ (load.getProgress(), 0.8f);

        // Between shares the audio thread still plays the notes before, whole, and a save
        // writes them too, never the share that is in.
        EXPECT_EQ (played (store), (std::vector<int> { 40, 41 }));
        EXPECT_EQ (noteNumbersOf (store.shareWholeNotes()), (std::vector<int> { 40, 41 }));
        EXPECT_EQ (store.getVersion(), versionBefore);

        EXPECT_FALSE (load.putIn (2));
        EXPECT_EQ (played (store), (std::vector<int> { 40, 41 }));

        // The call that finds every note in publishes them all.
        EXPECT_TRUE (load.putIn (2));
        EXPECT_TRUE (load.isDone());
        EXPECT_EQ (store.getVersion(), versionBefore + 1);
        EXPECT_EQ (played (store), c.after);
        EXPECT_EQ (noteNumbersOf (store.shareWholeNotes()), c.after);

        // Fresh ids above the old ones, each with its expression defaults, and link groups made
        // now lie above the loaded ones.
        const auto notes = store.copyNotes();

        for (const auto& note : notes)
        {
            EXPECT_NE (store.findNote (note.id), nullptr);
            EXPECT_EQ (note.pressurePoints.size(), 2u);
            EXPECT_EQ (note.slidePoints.size(), 2u);
            EXPECT_EQ (note.panPoints.size(), 2u);
        }

        EXPECT_GT (notes.back().id, oldId + 1);
        EXPECT_GT (store.ensureLinkGroup (notes.back().id), 9);
    }
}

TEST (ChunkedNoteLoad, ALoadDroppedBeforeItsEndPutsTheRestIn)
{
    NoteStore store;
    store.addNoteWithData (noteAt (40, 0.0));

    {
        ChunkedNoteLoad load (notesFrom (60, 3));
        load.start (store, true);
        load.putIn (1);
    }

    // No batch stays open: the load is whole, and the next edit publishes at once.
    EXPECT_EQ (played (store), (std::vector<int> { 60, 61, 62 }));
    store.addNoteWithData (noteAt (70, 9.0));
    EXPECT_EQ (played (store).size(), 4u);

    // Made ready on the reading thread: the expression defaults are there before any store.
    auto notes = notesFrom (60, 3);
    std::atomic<bool> cancel { true };
    EXPECT_FALSE (ChunkedNoteLoad::makeReady (notes, &cancel));
    EXPECT_TRUE (ChunkedNoteLoad::makeReady (notes));
    EXPECT_EQ (notes.back().pressurePoints.size(), 2u);
    EXPECT_EQ (notes.back().panPoints.size(), 2u);

    // An empty list replacing the notes empties the store in one publication.
    ChunkedNoteLoad empty;
    empty.start (store, true);
    EXPECT_TRUE (empty.putIn (1));
    EXPECT_TRUE (played (store).empty());
}

TEST (ChunkedNoteLoad, NotesAddedOneByOneGoInInTheirOrderAcrossBlocks)
{
    constexpr int kNotes = 10000;
    ChunkedNoteLoad load;

    for (int i = 0; i < kNotes; ++i)
        load.add (noteAt (i % 128, i * 0.25, i == 7777 ? 40 : 0));

    ASSERT_EQ (load.size(), (size_t) kNotes);

    NoteStore store;
    load.start (store, true);

    // Shares that end inside and at the edge of the blocks the notes are kept in.
    for (const size_t share : { 3000u, 1096u, 5000u })
        EXPECT_FALSE (load.putIn (share));

    load.finish();
    EXPECT_TRUE (load.isDone());

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), (size_t) kNotes);

    for (int i = 0; i < kNotes; ++i)
    {
        ASSERT_EQ (notes[(size_t) i].noteNumber, i % 128);
        ASSERT_DOUBLE_EQ (notes[(size_t) i].startBeat, i * 0.25);
    }

    EXPECT_GT (store.ensureLinkGroup (notes.front().id), 40);
}
