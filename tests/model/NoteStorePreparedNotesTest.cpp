// Notes prepared on another thread go into the store as one step that the message thread only
// swaps in, and only when nothing changed the notes since they were prepared.

#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Puts the keys one beat apart from beat 0, so their order in the list is also their order in
// time. Ids are left unset because the store assigns them.
std::vector<Note> notesAt (std::initializer_list<int> keys)
{
    std::vector<Note> notes;
    double beat = 0.0;

    for (const int key : keys)
    {
        Note note;
        note.noteNumber = key;
        note.startBeat = beat;
        beat += 1.0;
        notes.push_back (note);
    }

    return notes;
}

// Keys come in the store's own order, so one comparison covers content, count and order.
std::vector<int> keysOf (const NoteStore& store)
{
    std::vector<int> keys;

    for (const auto& note : store.copyNotes())
        keys.push_back (note.noteNumber);

    return keys;
}
} // namespace

TEST (NoteStorePreparedNotes, PreparedOnAnotherThreadTheyGoInAsOnePublicationAndOneUndoStep)
{
    for (const bool replace : { false, true })
    {
        SCOPED_TRACE (replace ? "replace" : "append");
        NoteStore store;
        store.createNote (40, 0.0, 1.0);
        const int keptId = store.createNote (41, 1.0, 1.0);
        // The shared record of the second note. Comparing handles later tells the same record from
        // an equal copy.
        const auto keptRecord = store.shareNotes().handle (1);
        const auto version = store.getVersion();

        PreparedNotes prepared;
        // The join must come before prepared is read: it ensures that the other thread's
        // assignment is finished and visible here.
        std::thread reader ([&] { prepared = store.prepareNotes (notesAt ({ 60, 62, 64 }), replace); });
        reader.join();

        EXPECT_EQ (store.getVersion(), version) << "preparing changes nothing";
        EXPECT_EQ (prepared.addedCount, 3u);
        ASSERT_TRUE (store.commitPrepared (std::move (prepared), true));
        EXPECT_EQ (store.getVersion(), version + 1);

        const auto expectedKeys = replace ? std::vector<int> { 60, 62, 64 } : std::vector<int> { 40, 41, 60, 62, 64 };
        EXPECT_EQ (keysOf (store), expectedKeys);
        EXPECT_EQ (store.acquireSnapshot().getNotes().size(), expectedKeys.size());

        // Ids and expression defaults as addNoteWithData gives them; the kept notes are the very
        // records they were.
        const auto notes = store.copyNotes();
        // The three prepared notes take keptId + 1 to keptId + 3. Replacing does not start the ids
        // again.
        EXPECT_EQ (notes.back().id, keptId + 3);
        EXPECT_EQ (store.findNote (keptId + 1)->noteNumber, 60);
        EXPECT_EQ (notes.back().pressurePoints.size(), 2u);
        EXPECT_EQ (notes.back().panPoints.size(), 2u);

        if (! replace)
            EXPECT_EQ (store.shareNotes().handle (1), keptRecord);

        EXPECT_EQ (store.createNote (70, 9.0, 1.0), keptId + 4) << "the next id follows the prepared ones";

        // createNote adds no undo step of its own, so the commit's step is the only one. The first
        // undo takes back note 70 along with the prepared notes, and the second finds nothing to
        // undo.
        store.undo();
        store.undo();
        EXPECT_EQ (keysOf (store), (std::vector<int> { 40, 41 }));
        EXPECT_FALSE (store.canUndo());
    }
}

TEST (NoteStorePreparedNotes, AnythingThatChangedTheNotesMeanwhileRefusesTheSwap)
{
    const struct
    {
        const char* name;
        std::function<void (NoteStore&, int id)> change;
    } cases[] = {
        { "a note added", [] (NoteStore& s, int) { s.createNote (50, 4.0, 1.0); } },
        { "a note edited", [] (NoteStore& s, int id) { s.setVelocity (id, 3); } },
        { "a note added and removed", [] (NoteStore& s, int) { s.removeNote (s.createNote (50, 4.0, 1.0)); } },
        { "the notes replaced by as many", [] (NoteStore& s, int) { s.replaceAllNotes (s.copyNotes()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        const int id = store.createNote (40, 0.0, 1.0);
        auto prepared = store.prepareNotes (notesAt ({ 60 }), false);

        // The last two changes leave the same notes as before, so comparing counts or keys would
        // miss them. A change in between must refuse the swap even when it has cancelled itself
        // out.
        c.change (store, id);
        const auto keys = keysOf (store);
        const auto version = store.getVersion();

        // An undo step is requested here, yet canUndo stays false below: a refused commit leaves
        // no step behind.
        EXPECT_FALSE (store.commitPrepared (std::move (prepared), true));
        EXPECT_EQ (keysOf (store), keys);
        EXPECT_EQ (store.getVersion(), version);
        EXPECT_FALSE (store.canUndo());
    }
}

TEST (NoteStorePreparedNotes, ACancelledPreparationHoldsNothing)
{
    NoteStore store;
    std::atomic<bool> cancel { true };
    // The flag is set before the call, so the outcome does not depend on timing.
    const auto prepared = store.prepareNotes (notesAt ({ 60, 62 }), false, &cancel);
    EXPECT_EQ (prepared.addedCount, 0u);
    EXPECT_TRUE (prepared.notes.empty());
}

TEST (NoteStorePreparedNotes, PreparingWhileTheMessageThreadEditsIsSafe)
{
    // Under ThreadSanitizer: the reading thread shares the store's list while edits replace its
    // chunks; every swap that goes through holds every note once.
    NoteStore store;
    const int id = store.createNote (40, 0.0, 1.0);
    auto early = store.prepareNotes (notesAt ({ 60 }), false);
    std::atomic<bool> stop { false };
    std::vector<PreparedNotes> prepared;

    std::thread reader ([&] {
        // The body runs once before stop is read, so prepared has an entry even if all the edits
        // finish before this thread starts.
        do
            prepared.push_back (store.prepareNotes (notesAt ({ 60 }), false));
        while (! stop);
    });

    for (int i = 0; i < 200; ++i)
    {
        // Keeps the velocity within 1 to 127: i = 126 gives 127 and i = 127 starts again at 1.
        store.setVelocity (id, 1 + i % 127);
        store.createNote (50, i, 1.0);
    }

    stop = true;
    reader.join();

    // One made before the edits is refused; one made after the last goes in.
    EXPECT_FALSE (prepared.empty());
    EXPECT_FALSE (store.commitPrepared (std::move (early), false));
    auto latest = store.prepareNotes (notesAt ({ 60 }), false);
    EXPECT_TRUE (store.commitPrepared (std::move (latest), false));
    // The first note, the 200 from the loop and the one from the accepted commit; the refused one
    // adds nothing.
    EXPECT_EQ (store.getNoteCount(), 202);
}
