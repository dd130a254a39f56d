#pragma once

#include "model/Note.h"

/** How TakePolish tidies a sung pitch curve. Pitch values are semitones of offset from the note;
    beats are the sketch's. */
struct TakePolishSettings
{
    /** A value within snapFraction x pitchStep of a multiple of pitchStep snaps onto it; 0 keeps
        every value (a voice's own intonation). */
    double snapFraction = 0.35;
    /** The pitch grid: 1 in 12-TET, 12 / divisions in an equal division. */
    double pitchStep = 1.0;
    /** RMS error allowed for a straight refit; the floor of the curved refit's allowance. */
    double rmsTolerance = 0.2;
    /** The curved refit's allowance grows by this per semitone between the span's ends. */
    double rmsTolerancePerSemitone = 0.06;
    /** A straight refit is tried only between ends closer than this. */
    double lineMaxSpan = 0.3;
    /** A point standing out by more than this above or below both neighbours is kept. */
    double peakThreshold = 0.8;
    /** Neighbours closer than this form a plateau. */
    double plateauStep = 0.02;
    /** A step of at most this counts as flat when corners are found. */
    double flatStep = 0.1;
    /** Largest single error of a straight refit; the floor of the curved refit's. */
    double maxErrorTolerance = 0.28;
    /** Plateaus shorter than this in the middle of a rise or fall are stair steps, and go. */
    double maxPlateauBeats = 0.3;
    /** The moves into and out of such a stair step each last longer than this. */
    double minRampBeats = 0.03;
    /** The farthest a point's time moves onto the beat grid. */
    double maxTimeSnapBeats = 0.1;
};

/** The last clean-up of a take's pitch curve, on the caller's copy of the note: near-step values
    go onto the pitch grid, short stair steps in glides go, the spans between the points that carry
    shape are refitted with one straight or Bezier segment where that stays within tolerance, and
    interior points near a gridBeats line move onto it. Points inside or at the ends of a pitch LFO
    never change. Points that are not finite numbers are dropped and anchors that point nowhere
    cleared. Returns whether anything changed; false leaves the note exactly as it was. */
bool TakePolish (Note& note, double gridBeats, const TakePolishSettings& settings);

/** Empties a pitch curve that only sits at the note's pitch (every value within 0.02 semitone,
    no handles) when the note has no pitch LFO; returns whether it did. */
bool clearFlatPitchCurve (Note& note);
