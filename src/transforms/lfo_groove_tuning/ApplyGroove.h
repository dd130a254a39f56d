#pragma once

#include "model/Note.h"
#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <vector>

/** Writes the groove into the notes (remove false) or takes it back out (remove true): each start
    moves through the groove map, offbeat velocities take the accent and lengths follow the tail.
    Removing with the same settings undoes applying. Changes only the caller's copies; nothing
    happens while the groove is not active. */
void applyGroove (std::vector<Note>& notes, const GrooveSettings& settings, bool remove);
