#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"

#include <cstddef>
#include <vector>

// The expansion of the sketch into what actually sounds: every note without a chop passes
// through unchanged; a chopped note becomes an unchopped head before its chop range, one note per
// slice and an unchopped tail after the range. Pieces carry only what the engine plays (pitch,
// start, length, velocities, pitch and expression curves; pitch LFOs baked into the pitch points).

/** Fills the output with the expansion of the input, reusing the output's slots so that an
    unchanged sketch without chops re-expands without allocating. */
void expandNotesForPlayback (NoteListView input, std::vector<Note>& output);
void expandNotesForPlayback (const std::vector<Note>& input, std::vector<Note>& output);

/** The same expansion, under the name the audio block uses.
    audio thread: no allocation while the sketch has no chopped notes, no waiting */
void expandNotesForPlaybackInto (NoteListView input, std::vector<Note>& output);

/** The expansion into a new list (offline render and exports). */
std::vector<Note> expandNotesForExport (const std::vector<Note>& input);

/** The pieces of one chopped note (head, slices, tail) into the list, which is emptied first;
    false, leaving it empty, for a note without a chop or a chop without slices, which plays whole.
    The pieces carry their own ids; ids that clash across notes are the caller's to resolve. */
bool expandChoppedNote (const Note& source, std::vector<Note>& pieces);

/** Copy-assigns the note into output[slot] when that slot exists (reusing its storage), else
    appends a copy; then advances the slot counter. */
void appendOrAssignNote (std::vector<Note>& output, std::size_t& slot, const Note& note);

/** Ids of the pieces of a chopped note. Negative (never a store id), always in trigger slot 7,
    and fixed per (source id, piece index), so that a sounding piece keeps its id when the sketch
    is re-expanded after an unrelated edit. Piece ids are distinct for source ids below
    2^19 and up to kPiecesPerNote pieces; beyond that, the expansion resolves the rare clash so
    that ids stay unique within one expansion. */
struct PlaybackPieceIds
{
    static constexpr int kHead = 0;
    static constexpr int kTail = 1;
    static constexpr int kFirstSlice = 2;
    static constexpr int kPiecesPerNote = 512;

    /** The piece index of the slice made from range index i (every range counts, also skipped ones). */
    static constexpr int slice (int rangeIndex) noexcept { return kFirstSlice + rangeIndex; }

    static int pieceId (int sourceId, int pieceIndex) noexcept;

    /** Whether an id has the shape of a piece id. */
    static bool isPieceId (int id) noexcept;
};
