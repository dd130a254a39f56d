/*
 * Clamps a note's start first, then fits its length into the beats left before kMaxBeat.
 */
#include "model/NoteTimeBounds.h"

#include <algorithm>
#include <cmath>

double NoteTimeBounds::boundedStart (double startBeat) noexcept
{
    // std::clamp would pass NaN through; infinities it bounds itself.
    if (std::isnan (startBeat))
        return 0.0;

    return std::clamp (startBeat, 0.0, kMaxStartBeat);
}

double NoteTimeBounds::boundedLength (double boundedStartBeat, double lengthBeats, double fallback) noexcept
{
    if (std::isnan (lengthBeats))
        lengthBeats = std::isnan (fallback) ? 0.0 : fallback;

    const double room = std::max (0.0, kMaxBeat - boundedStartBeat);
    return std::clamp (lengthBeats, 0.0, room);
}

void NoteTimeBounds::bound (Note& note) noexcept
{
    note.startBeat = boundedStart (note.startBeat);
    // Room is measured from the start just bounded, so this must come second.
    note.lengthBeats = boundedLength (note.startBeat, note.lengthBeats);
}

long long NoteTimeBounds::maxSteps (double stepBeats) noexcept
{
    // Negated so that NaN also returns 1.
    if (! (stepBeats > 0.0))
        return 1;

    // A step of 0.25 gives 262144 + 2 = 262146.
    return (long long) std::ceil (kMaxBeat / stepBeats) + 2;
}
