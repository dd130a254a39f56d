#pragma once

#include "model/Note.h"

#include <unordered_map>
#include <vector>

/** What chord-root searches have learnt of each note's lowest reachable pitch, by note id, kept
    across the searches of one action over the same notes (see ChordRootFinder). */
struct PitchFloorMemo
{
    std::unordered_map<int, double> byId;
};

/** Answers lowestPitchClassAt for many beats over the same notes, with the same results, without
    reading every sounding note's curve at each beat: each note's pitch is known in advance to lie
    within a range (its curves never leave the values and handles of their points, nor 0), and a
    note whose lowest possible pitch is above the lowest pitch already found cannot be the lowest.
    The notes must outlive the finder. A memo, when given, shares those ranges with later finders
    over the same notes; its holder promises the notes of an id do not change meanwhile. */
class ChordRootFinder
{
public:
    explicit ChordRootFinder (const std::vector<Note>& notes, PitchFloorMemo* memo = nullptr);

    /** The same as lowestPitchClassAt (notes, beat, id). */
    int lowestPitchClassAt (double beat, int id) const;

private:
    const std::vector<Note>& notes;
    PitchFloorMemo* memo;
    /** Per note, a pitch no reading of it goes below (minus infinity when none is known), found
        the first time it is asked for (NaN until then). */
    mutable std::vector<double> floors;
    mutable std::vector<size_t> sounding;

    double floorAt (size_t i) const;
};
