#pragma once

#include "model/Note.h"

#include <vector>

/** Answers lowestPitchClassAt for many beats over the same notes, with the same results, without
    reading every sounding note's curve at each beat: each note's pitch is known in advance to lie
    within a range (its curves never leave the values and handles of their points, nor 0), and a
    note whose lowest possible pitch is above the lowest pitch already found cannot be the lowest.
    The notes must outlive the finder. */
class ChordRootFinder
{
public:
    explicit ChordRootFinder (const std::vector<Note>& notes);

    /** The same as lowestPitchClassAt (notes, beat, id). */
    int lowestPitchClassAt (double beat, int id) const;

private:
    const std::vector<Note>& notes;
    /** Per note, a pitch no reading of it goes below (minus infinity when none is known), found
        the first time it is asked for (NaN until then). */
    mutable std::vector<double> floors;
    mutable std::vector<size_t> sounding;
};
