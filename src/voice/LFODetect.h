#pragma once

#include "model/Note.h"

/** How LFODetect tells steady vibrato from a wandering line. Pitch values are semitones of offset
    from the note, as in its pitch curve. */
struct LfoDetectParams
{
    /** Smallest peak-to-trough change that counts as a swing; half of it is the hysteresis of the
        turning-point search and the floor of an accepted depth. */
    double minSwing = 0.12;
    /** Fewest whole cycles a steady stretch must hold. */
    int minCycles = 3;
    /** Half periods accepted into a regular group, as fractions of the run's median half period. */
    double periodLow = 0.3;
    double periodHigh = 3.0;
    /** Small swings in a row that a run may contain before it ends. */
    int maxGap = 3;
    /** A fit error (RMS, semitones) always tolerated, and the error tolerated per semitone of depth. */
    double fitFloor = 0.08;
    double fitDepthRatio = 0.55;

    /** For lines drawn or performed by hand, and for the note menu. */
    static LfoDetectParams lenient() noexcept { return {}; }

    /** For notes printed from analysed voice frames: a voice wobbles wider and is rougher, so its
        vibrato must be deeper and longer before it counts. */
    static LfoDetectParams strict() noexcept { return { 0.2, 4, 0.3, 3.0, 3, 0.12, 0.55 }; }
};

/** Where one detection stopped, for a message that explains a capture that did not happen. */
struct LfoDetectStats
{
    int extremaCount = 0;
    int runCount = 0;
    /** The most turning points in one run of large swings. */
    int longestRun = 0;
    /** Runs rejected for holding too few swings. */
    int shortRuns = 0;
    /** Runs in which no group of regular half periods was long enough. */
    int irregularRuns = 0;
    /** Stretches that reached the shape fit. */
    int candidateCount = 0;
    /** The smallest best-shape RMS error of the fitted stretches (semitones), -1 when none was
        fitted, and the tolerance of the stretch that set it. */
    double bestRms = -1.0;
    double bestTolerance = 0.0;
    int captured = 0;
};

/** Finds steady wobble (vibrato) in a recorded note's pitch curve and turns every steady stretch
    into a pitch LFO riding on a smooth centre line that takes the wobbling points' place. */
class LFODetect
{
public:
    /** Works on the caller's copy of a note; returns how many pitch LFOs it added. A note that
        already has a pitch LFO, has fewer than 16 pitch points or holds a value that is not a
        finite number is left alone; whenever the result is 0 the note is unchanged. The stats,
        when given, are filled from a fresh start. */
    static int run (Note& note, const LfoDetectParams& params, LfoDetectStats* stats = nullptr);
};
