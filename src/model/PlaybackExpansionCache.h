#pragma once

#include "model/NoteSnapshot.h"

#include <unordered_map>
#include <vector>

/** Builds the playback expansion of each note list the store publishes, so that the audio thread
    only reads it. The expansion shares records with the list: a note without a chop is the very
    record the list holds, and the pieces of a chopped note are made once per record and reused for
    as long as the record stays in the list. A publication then costs a pointer per note plus the
    pieces of the chopped notes an edit changed, however large the sketch.

    Writer side only: the store calls it under its own lock. */
class PlaybackExpansionCache
{
public:
    /** The expansion of the notes, in their order: the same notes and ids as
        expandNotesForPlayback gives. */
    NoteList expand (const NoteList& notes);

    /** Chopped records whose pieces are kept for the next expansion. */
    std::size_t getCachedNoteCount() const noexcept { return piecesBySource.size(); }

private:
    struct Pieces
    {
        /** Keeps the source alive, so that its address cannot name another record meanwhile. */
        NoteList::Handle source;
        /** Empty when the chop has no slices and the note plays whole. */
        std::vector<NoteList::Handle> pieces;
    };

    std::unordered_map<const Note*, Pieces> piecesBySource;
    std::vector<Note> scratch;
};
