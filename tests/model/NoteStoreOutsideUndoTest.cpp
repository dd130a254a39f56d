#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <vector>

// An undo step whose edit also changed something kept outside the store: undo and redo hand it
// back and forth with the step, and call it after the store's lock is released.

TEST (NoteStoreOutsideUndo, TheStepCarriesItsOutsidePartThroughUndoAndRedo)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);
    std::vector<bool> calls;
    double outside = 1.0;

    store.pushUndo ([&] (bool undone)
    {
        calls.push_back (undone);
        outside = undone ? 1.0 : 2.0;
        EXPECT_EQ (store.getNoteCount(), 1) << "the store is unlocked and already restored";
    });
    store.moveNote (id, 62, 0.0);
    outside = 2.0;

    store.undo();
    EXPECT_EQ (store.findNote (id)->noteNumber, 60);
    EXPECT_EQ (outside, 1.0);
    store.redo();
    EXPECT_EQ (store.findNote (id)->noteNumber, 62);
    EXPECT_EQ (outside, 2.0);
    store.undo();
    EXPECT_EQ (calls, (std::vector<bool> { true, false, true }));

    // A later plain step neither calls it nor keeps it: its redo is gone with the new edit.
    store.pushUndo();
    store.moveNote (id, 64, 0.0);
    store.undo();
    EXPECT_EQ (calls.size(), 3u);
    EXPECT_FALSE (store.canUndo());
}
