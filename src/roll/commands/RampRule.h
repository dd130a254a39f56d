#pragma once

#include "model/CurvePoint.h"

#include <optional>

class NoteStore;

/** A selected note as it was when the Ramp dialog opened: every preview rebuilds from this. */
struct RampOriginal
{
    int id = 0;
    CurvePointList pitchPoints;
    double startBeat = 0.0;
    double lengthBeats = 0.0;
};

/** A ramped note: its new pitch points (sorted by time) and span. */
struct RampedNote
{
    CurvePointList pitchPoints;
    double startBeat = 0.0;
    double lengthBeats = 0.0;
};

/** How a ramp is laid onto a note: its time in beats, whether it lengthens the note by that time,
    and whether it sits at the note's end. */
struct RampPlacement
{
    double timeBeats = 0.25;
    bool extend = false;
    bool atEnd = false;
};

/** The ramp rule: the shape, scaled to amp semitones per unit (depth / 2 times the note's random
    factor), laid onto the note's saved points in one of four ways (at the start or the end, with
    or without lengthening). Old points keep their absolute beats; saved points within 0.005 of
    the ramp's edge give way to it. A note cannot start before beat 0, so a start-side extension is
    cut to the note's start (and without room at all the ramp lies inside the note). Nothing when
    the ramp would be under 0.001 beats. */
std::optional<RampedNote> rampPitchPoints (const RampOriginal& original, const RampPlacement& placement,
                                           const CurvePointList& shape, double amp);

/** Writes a ramped note by id: its span when setSpan (the other curves keep their absolute
    beats), then its pitch points, the LFOs re-anchored and refitted. A gone id is skipped. */
void writeRampedNote (NoteStore& store, int id, const RampedNote& ramped, bool setSpan);
