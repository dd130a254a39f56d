#pragma once

#include "model/Note.h"

#include <vector>

/** Turns held notes into a sequence of short notes stepping through the notes sounding at each
    step: stepBeats apart (x 1.5 with noteType 1, dotted; x 2/3 with noteType 2, triplet), each
    gate x the step long (never under 0.01 beat), in the order of the pattern (0 Up, 1 Down, 2 U/D,
    3 D/U, 4 Conv, 5 Rand; any other picks the lowest held note), random choices drawn from an
    MT19937 seeded with seed. The pattern's count advances only on an emitted note and runs on
    across chords. A pure function: returns plain new notes (number, velocity, start, length; no
    ids) in ascending start order. */
std::vector<Note> arpeggiateNotes (const std::vector<Note>& sourceNotes, double stepBeats, int noteType, double gate,
                                   int pattern, int seed);
