#pragma once

#include "model/ChopSettings.h"
#include "transforms/RhythmPattern.h"

#include <vector>

/** What a chop is cut from: the controls of the Chop dialog that decide where slices fall. */
struct ChopSlicingInput
{
    /** 0 "Slices", 1 "Rhythm". */
    int mode = 0;
    int sliceCount = 4;
    /** The SPEED curve; empty reads as speed 0 everywhere. */
    CurvePointList speedPoints;
    /** The rhythm's Rate; below 0.1 it counts as 0.1. */
    double rate = 1.0;
    /** The rhythm laid in the "Rhythm" mode; null when the selection names none. */
    const RhythmPattern* rhythm = nullptr;
};

/** The boundaries of the slices, 0..1 of the chop range. "Slices" mode: sliceCount + 1 positions
    giving every slice an equal share of the speed curve's area (short slices where the speed is
    high); empty below 2 slices. "Rhythm" mode: 0, the ends of every rhythm range in order, then 1
    when the last is below it (0 appears twice when the first range starts at 0). */
std::vector<double> chopSliceBoundaries (const ChopSlicingInput&);

/** One (start, end) per rhythm hit, 0..1 of the chop range, the pattern repeated as often as the
    Rate and the speed curve's area say; a hit crossing the range's end is cut there. Hits stop
    being laid once 500 are processed, checked only when a repetition starts so that a repetition
    is never cut short. Empty unless in the "Rhythm" mode with a rhythm of hits. */
std::vector<ChopSettings::RhythmRange> chopRhythmRanges (const ChopSlicingInput&);

/** The part of the note the chop covers and the pitch points pinning it (-1: not pinned). */
struct ChopSpan
{
    double start = 0.0;
    double end = 1.0;
    int startAnchor = -1;
    int endAnchor = -1;
};

/** The rest of a chop block, beyond what decides the slices. */
struct ChopShape
{
    /** The silent share of every slice, 0..0.99. */
    double gap = 0.1;
    bool followCurve = true;
    CurvePointList velocityPoints, gapPoints;
};

/** A note's whole chop block from the controls: slices or rhythm ranges, the curves, the span. In
    the "Rhythm" mode it carries the ranges, the pattern's length (4 when none) and the Rate;
    otherwise no ranges, length 4 and Rate 1. */
ChopSettings assembleChopBlock (const ChopSlicingInput&, const ChopShape&, const ChopSpan&);
