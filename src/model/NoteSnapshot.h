#pragma once

#include "model/Note.h"

#include <cstdint>
#include <vector>

/** One published, immutable copy of the sketch's notes, read by the audio thread. */
struct NoteSnapshot
{
    std::uint64_t version = 0;
    std::vector<Note> notes;
};
