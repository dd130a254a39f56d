#pragma once

#include "model/Note.h"

#include <vector>

/** One microtonal tuning: for each degree of a scale, the cents by which it lies away from the
    twelve-tone equal-tempered key it is played on. */
struct Tuning
{
    /** Shown where the tuning is chosen and while pitches snap to it. */
    juce::String name;
    /** The degree is counted in semitones from a root, rather than from pitch class C. */
    bool rootDependent = true;
    /** Degrees per octave: the modulus of the degree arithmetic. */
    int numIntervals = 12;
    /** Cents per degree; a degree beyond the end of the list reads as 0. */
    std::vector<double> centOffsets;

    /** The cents to add to a note of this tuning, with a reference pitch other than 440 Hz
        shifting every note alike. */
    double centsOffsetForNote (int note, int root, double refHz) const noexcept;
};

/** The pitch class 0..11 of the lowest note sounding at the beat (the note with the given id
    counts at its very end too); 0 when nothing sounds. */
int lowestPitchClassAt (const std::vector<Note>& notes, double beat, int id) noexcept;
