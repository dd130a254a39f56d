#pragma once

#include "model/Note.h"

#include <vector>

/** A file dragged over the roll, as the drop handlers leave it for the drop overlay. */
struct RollFileDropState
{
    /** A file drag is over the roll. */
    bool dropHover = false;
    /** The dragged file is a MIDI file whose notes are previewed at the pointer. */
    bool dropIsMidi = false;
    /** The file's notes; start beats and note numbers are offsets from the drop point. */
    std::vector<Note> dropNotes;
    double dropBeat = 0.0;
    int dropPitch = 60;
    float dropMouseX = 0.0f;
    float dropMouseY = 0.0f;
};
