#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "model/NoteListView.h"

#include <cstdint>
#include <vector>

class NoteStore;

/** The strum rule: the selected notes are grouped into chords (starts closer than a threshold
    that follows the selection's own spacing), and within each chord of two or more the notes start
    one after another over at most `amount` beats, by pitch upwards (direction 0), downwards (1) or
    at repeatable random offsets (2, from the seed). A curve reshapes the spacing. With keepEnd each
    end stays (lengths never under 1/32 beat), else each length. Every note is written from its
    state in `notes` through the store's span operation; single notes are not touched. */
void strumNotes (NoteStore& store, NoteListView notes, const NoteIdSet& selectedIds, double amount,
                 int direction, bool keepEnd, const CurvePointList& curve, std::int32_t seed);
