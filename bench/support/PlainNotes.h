#pragma once

#include "model/NoteStore.h"

namespace nvbench
{
/** count plain quarter notes one after another over four octaves, as one batch: a large sketch
    without curves, whose save is mostly the notes' own fields. */
inline void fillPlainNotes (NoteStore& store, int count)
{
    store.beginBatch();

    for (int i = 0; i < count; ++i)
    {
        Note note;
        note.noteNumber = 36 + i % 48;
        note.startBeat = i * 0.25;
        note.lengthBeats = 0.25;
        note.velocity = 1 + i % 127;
        store.addNoteWithData (note);
    }

    store.endBatch();
}
} // namespace nvbench
