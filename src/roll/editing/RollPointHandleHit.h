#pragma once

#include "model/Note.h"
#include "roll/view/RollGeometry.h"

/** The pitch point of the note whose in or out handle lies within reach of (x, y) in the view,
    -1 for none; isInHandle says which handle. Given the note itself, a walk over many notes costs
    one test each, not a search for each note. */
int hitTestPointHandles (const RollGeometry& g, const Note& note, float x, float y, bool& isInHandle) noexcept;
