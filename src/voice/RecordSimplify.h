#pragma once

#include "model/Note.h"

/** Thins a recorded take's pitch and expression points: mode 0..2 as the recording settings
    choose, the tolerance in semitones and the two strengths 0..1 (pitch, expression); with LFOs
    captured the points inside them are left to the LFOs. `pass` is 0 for a finished take. Until
    the simplification itself is built the take is left as it is. */
void RecordSimplify (Note& take, int pass, int mode, double tolerance, double strength, double expressionStrength,
                     bool lfosCaptured);
