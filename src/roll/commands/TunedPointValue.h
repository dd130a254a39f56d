#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

/** The new value of a pitch point at value on a note of noteNumber, retuned to the tuning: the
    nearest whole pitch (halves away from zero) plus the tuning's cents for it at the root and the
    reference pitch, relative to the note. */
double tunedPointValue (int noteNumber, double value, const Tuning& tuning, int root, double referenceHz);
