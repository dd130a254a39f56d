#pragma once

#include "model/NoteSnapshot.h"

#include <cstddef>
#include <cstdint>

/** Notes made ready on another thread to go into the store in one step (NoteStore::prepareNotes,
    NoteStore::commitPrepared): the store's whole note list as it will be, records and ids built,
    and what the store held when the preparation began, so that the step is refused when anything
    changed the notes since. */
struct PreparedNotes
{
    /** The note list after the step: the notes kept (none when they are replaced), then the new
        ones with their ids and expression defaults. */
    NoteList notes;
    /** How many of them are new. */
    std::size_t addedCount = 0;
    int largestLinkGroup = 0;

    /** The store's notes and next id when the preparation began. */
    NoteList base;
    int baseNextNoteId = 0;
    int nextNoteIdAfter = 0;
};
