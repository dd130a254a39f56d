#pragma once

#include "model/Note.h"

#include <vector>

/** Turns held notes into a sequence of short notes stepping through the notes sounding at each
    step: stepBeats apart (× 1.5 with feel 1, dotted; × 2/3 with feel 2, triplet), each gate × the
    step long, in the order of the pattern, random choices drawn from the seed. A pure function:
    returns new notes in ascending start order. The stepping is not built yet: no notes come back. */
std::vector<Note> arpeggiateNotes (const std::vector<Note>& sourceNotes, double stepBeats, int feel, double gate,
                                   int pattern, int seed);
