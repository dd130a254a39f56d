#pragma once

#include "model/Note.h"

/** The one range of note starts and lengths that the roll, playback, the exports and the render
    can all use. Every reader of notes from outside (the plug-in state and sketch files, templates,
    MPE JSON, MIDI import) bounds what it loads with it, so a file that names a start of 1e300 or a
    length of 1e12 beats loads as a note the rest of the program can place, play and write.

    65,536 beats is more than nine hours at 120 bpm; at 480 ticks per beat it stays far inside the
    32-bit tick counts of a MIDI file, and the finest sampling of the exports (0.025 beat) gives at
    most a few million samples for a note that spans it. */
namespace NoteTimeBounds
{
/** No note starts or ends after this beat. */
constexpr double kMaxBeat = 65536.0;

/** The latest start: a note there still has a beat to sound. */
constexpr double kMaxStartBeat = kMaxBeat - 1.0;

/** A start inside 0 .. kMaxStartBeat: a start that is not a number reads as 0, one below 0 as 0,
    one past the range as its end. */
double boundedStart (double startBeat) noexcept;

/** A length for a note at an already bounded start: 0 or more, ending by kMaxBeat. A length that
    is not a number reads as fallback (itself bounded). Lengths inside the range stay exactly as
    they are, so a document that holds them loads and saves the same. */
double boundedLength (double boundedStartBeat, double lengthBeats, double fallback = 1.0) noexcept;

/** Bounds the note's start and length in place. */
void bound (Note& note) noexcept;

/** The largest number of steps of stepBeats that fit in the bounded range, plus one: a loop that
    walks beats in such steps and ends on this count ends even when its beats stop growing. */
long long maxSteps (double stepBeats) noexcept;
} // namespace NoteTimeBounds
