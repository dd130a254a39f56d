#pragma once

#include "model/Note.h"

/** How LFODetect looks for wobble in a take, in the order its callers pass the values. The first
    swing counted is minSwingDepth semitones deep; a run needs minCycles cycles (2 x minCycles + 1
    turning points) and may be interrupted by at most maxGapSwings weak swings. The other values
    are handed to the detection as they stand. */
struct LfoDetectSettings
{
    double minSwingDepth = 0.12;
    int minCycles = 3;
    double value3 = 0.3;
    double value4 = 3.0;
    int maxGapSwings = 3;
    double value6 = 0.08;
    double value7 = 0.55;
};

/** What one detection found, for the message that explains a capture that did not happen. The
    reserved values are kept in their places for the detection's own use. */
struct LfoDetectReport
{
    /** Turning points found. */
    int swings = 0;
    int runs = 0;
    /** The longest steady run, in swings. */
    int longestRun = 0;
    int reserved4 = 0;
    int irregularRuns = 0;
    int fitTried = 0;
    /** The fit's error and the error allowed, in semitones; -1 before a fit. */
    double fitError = -1.0;
    double fitAllowed = 0.0;
    int reserved9 = 0;
};

/** Finds steady wobble (vibrato) in a recorded take's pitch curve and turns it into pitch LFOs of
    the note. */
class LFODetect
{
public:
    /** Rewrites the take's pitch points and pitch LFOs in place; returns how many LFOs it made.
        Until the detection itself is built the take is left as it is and 0 is returned. */
    static int run (Note& take, const LfoDetectSettings& settings);
    /** The same, filling the report. */
    static int run (Note& take, const LfoDetectSettings& settings, LfoDetectReport& report);
};
