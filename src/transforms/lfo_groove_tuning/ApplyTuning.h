#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

#include <set>

class NoteStore;

/** Retunes the notes with the ids in the store (each under the store's lock, published): the root
    is root (0..11) when fixedRoot is set or the tuning does not depend on a root, else the lowest
    note sounding under each note. Ids that are gone are skipped. */
void applyTuningToNotes (NoteStore& store, const std::set<int>& ids, const Tuning& tuning, bool fixedRoot, int root,
                         double referenceHz);
