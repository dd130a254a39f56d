#pragma once

#include "model/Note.h"
#include "model/SharedRecordList.h"

#include <cstdint>
#include <optional>

/** The sketch's notes as shared, immutable records (see SharedRecordList). */
using NoteList = SharedRecordList<Note>;

/** One published, immutable state of the sketch's notes, read by the audio thread. It shares the
    note records with the store and with the other snapshots and undo steps; only the notes an
    edit changed (and the pieces of a changed chopped note) are new. Aligned to a cache line, so that what the writer allocates next never
    shares a line with the snapshot the audio thread is reading. */
struct alignas (64) NoteSnapshot
{
    std::uint64_t version = 0;
    NoteList notes;

    /** The notes as they sound (the playback expansion: chopped notes replaced by their pieces),
        built by the writer so that the audio thread never expands or copies notes itself. */
    NoteList playbackNotes;

    /** The latest end (start + length) of the notes, none without notes. */
    std::optional<double> lastNoteEnd;

    /** The note with the id, or null; a binary search over the notes in id order. */
    const Note* findNote (int id) const noexcept { return notes.findById (id); }
};
