#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

/** One line of the Tune dialog's preview: the pitch (pitch, or the note's own number when pitch
    is negative) as a name with octave, then "   no change" or its cents in the tuning with one
    decimal and "sharper" or "flatter": "C5   +11.7¢  (sharper)". */
juce::String tuningPreviewText (const Note& note, const Tuning& tuning, int root, double referenceHz, int pitch);

/** The name with octave of the nearest note to noteNumber + offset, followed, when the rest is at
    least half a cent, by " +" and the rounded cents for a pitch above it or " " and the negative
    cents below it, then "¢": "E5 +14¢" for (64, 0.144), "B4 +40¢" for (60, -0.6). */
juce::String formatPitchWithCents (int noteNumber, double offset);
