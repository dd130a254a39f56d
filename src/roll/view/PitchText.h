#pragma once

#include <juce_core/juce_core.h>

/** A typed note name as a fractional MIDI pitch: a letter A..G, an optional sharp ("#") or flat
    ("b"), an optional octave of one or two digits, possibly negative (C5 is 60, A4 57; octave 5
    when none is typed), and optional cents after a sign ("C4 +40" is 48.4). Case and the white
    space around the text do not matter. Returns -1 when the text is not a pitch; callers treat any
    negative result as no pitch. */
double parsePitchText (const juce::String& text);

/** The name with octave of the nearest note to noteNumber + offset, followed, when the rest is at
    least half a cent, by " +" and the rounded cents for a pitch above it or " " and the negative
    cents below it, then "¢": "E5 +25¢" for (64, 0.25). */
juce::String formatPitchWithCents (int noteNumber, double offset);
