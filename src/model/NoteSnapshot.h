#pragma once

#include "model/Note.h"
#include "model/SharedRecordList.h"

#include <cstdint>

/** The sketch's notes as shared, immutable records (see SharedRecordList). */
using NoteList = SharedRecordList<Note>;

/** One published, immutable state of the sketch's notes, read by the audio thread. It shares the
    note records with the store and with the other snapshots and undo steps; only the notes an
    edit changed are new. Aligned to a cache line, so that what the writer allocates next never
    shares a line with the snapshot the audio thread is reading. */
struct alignas (64) NoteSnapshot
{
    std::uint64_t version = 0;
    NoteList notes;

    /** The note with the id, or null; a binary search over the notes in id order. */
    const Note* findNote (int id) const noexcept { return notes.findById (id); }
};
