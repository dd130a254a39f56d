#pragma once

#include "model/NoteIdSet.h"
#include "transforms/lfo_groove_tuning/Tuning.h"


class NoteStore;

/** Retunes the notes with the given ids, in one store batch (one publication, so playback never
    hears a half-retuned chord). A note without pitch points gets two flat points at its tuned
    offset (none when that is 0); each pitch point snaps to its nearest semitone plus that
    semitone's cents. The root is root (0..11) when fixedRoot is set or the tuning does not depend
    on one, else the lowest pitch class sounding among the retuned notes at the note's start or the
    point's beat. Ids that are gone are skipped. Records no undo: the caller pushes one first. */
void applyTuningToNotes (NoteStore& store, const NoteIdSet& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                         double referenceHz);
