/*
 * Maps transport positions to the beat the play head shows, without keeping state between calls.
 * Folding uses the same form throughout: the loop's start plus the remainder of the distance from
 * it, so a beat exactly on the end lands on the start.
 */
#include "editor/EditorPlayhead.h"

#include <algorithm>
#include <cmath>

double EditorPlayhead::shownBeat (const Input& in) noexcept
{
    double beat = in.position;

    if (in.playbackMode == 1)
        return beat;

    // The host counts from its own bar 1; the sketch starts at the loop's first bar.
    if (in.hostPlaying)
        beat -= (in.loopStartBar - 1.0) * in.beatsPerBar;

    // An empty or reversed range is ignored and the song's wrap applies. Beats before the range
    // stay as they are; with a range of 4 to 8, beat 13 shows as 4 + fmod (9, 4) = 5.
    if (in.rangeLoopOn && in.rangeEnd > in.rangeStart)
    {
        if (beat >= in.rangeEnd)
            beat = in.rangeStart + std::fmod (beat - in.rangeStart, in.rangeEnd - in.rangeStart);

        return beat;
    }

    const double end = in.songEnd;

    if (end <= 0.0 || beat < end)
        return beat;

    // A wrap start less than one beat before the end falls back to 0, which avoids a tiny loop.
    const double start = in.loopWrapStart <= end - 1.0 ? std::max (0.0, in.loopWrapStart) : 0.0;
    const double span = end - start;
    // With start 4, end 16 and 3 passes the limit is 2 * 12 + 16 = 40: beat 39 shows as 15, while
    // beat 40 is past the last pass and stays 40.
    const bool passesLeft = in.loopCount <= 0.0 || (in.loopCount > 1.0 && beat < (in.loopCount - 1.0) * span + end);

    if (span > 1e-9 && passesLeft)
        beat = start + std::fmod (beat - start, span);

    return beat;
}

double EditorPlayhead::smoothedBeat (double previous, double next, bool playing, double tempoBpm) noexcept
{
    if (! playing)
        return next;

    const double tempo = std::clamp (tempoBpm, 20.0, 400.0);
    // At 120 bpm the tolerance is 0.1 beats; below 24 bpm the floor of 0.02 takes over.
    const double tolerance = std::max (0.02, tempo / 60.0 * 0.05);
    const double back = previous - next;

    return back > 0.0 && back < tolerance ? previous : next;
}

double EditorPlayhead::triggerVoiceBeat (double cueBeat, double elapsedBeats, double sectionLength,
                                         double loopBack) noexcept
{
    double elapsed = std::max (0.0, elapsedBeats);

    if (sectionLength > 1e-6 && elapsed >= sectionLength)
    {
        // With a section of 8 and a loop-back of 2, 15 elapsed beats give 2 + fmod (13, 6) = 3.
        const double from = loopBack < sectionLength - 1e-6 ? std::max (0.0, loopBack) : 0.0;
        elapsed = from + std::fmod (elapsed - from, sectionLength - from);
    }

    return cueBeat + elapsed;
}
