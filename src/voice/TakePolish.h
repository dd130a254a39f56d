#pragma once

#include "model/Note.h"

#include <array>

/** How TakePolish cleans a take's pitch curve. A pitch point whose value (semitones from the
    note's pitch) lies within snapWindow x levelStep of a multiple of levelStep is set onto that
    multiple: a window of 0 keeps every point where it is. */
struct TakePolishSettings
{
    double snapWindow = 0.35;
    /** The pitch grid's step in semitones: 1 in 12-TET. */
    double levelStep = 1.0;
    /** The glide and smoothing values that follow, in their order. */
    std::array<double, 10> shaping { 0.2, 0.06, 0.3, 0.8, 0.02, 0.28, 0.03, 0.1, 0.3, 0.1 };
};

/** Levels the take's pitch points onto the pitch grid (the glides between levels are left as
    they are for now); the tolerance is in semitones. Returns whether it changed the note. */
bool TakePolish (Note& take, double tolerance, const TakePolishSettings& settings);
