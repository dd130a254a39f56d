#pragma once

#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <vector>

class NoteStore;

/** Writes the groove into the notes (remove false) or takes it back out (remove true): each start
    moves through the groove map, offbeat velocities take the accent and lengths follow the tail.
    Removing with the same settings undoes applying. Changes only the caller's copies; nothing
    happens while the groove is not active. */
void applyGroove (std::vector<Note>& notes, const GrooveSettings& settings, bool remove);

/** What the groove makes of one note's timing: applyGroove's rule for a single note. */
struct GroovedTiming
{
    double startBeat = 0.0;
    double lengthBeats = 0.0;
    int velocity = 0;
};

GroovedTiming grooveTiming (const Note& note, const GrooveSettings& settings, bool remove);

/** The Groove dialog's preview: the straight notes grooved by the settings and written into the
    store by id (only those among the targets, when given) in one batch. Only start, length and
    velocity change, so the notes' curves stay shared and notes the groove leaves in place are not
    written at all. */
void writeGroovedNotes (NoteStore& store, const std::vector<Note>& straight, const GrooveSettings& settings,
                        const NoteIdSet* targets);
