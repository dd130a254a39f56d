/*
 * Maps host time and trigger voices to beats on the sketch's timeline, with no state of its own.
 */
#include "roll/view/frame/RollPlayheads.h"

#include <cmath>

double RollPlayheads::hostSketchBeat (double hostPositionBeats, double beatsPerBar, double loopStartBar) noexcept
{
    // Bars count from 1: with 4 beats per bar and start bar 3, host beat 10 is sketch beat 2.
    return hostPositionBeats - beatsPerBar * (loopStartBar - 1.0);
}

std::optional<double> RollPlayheads::voicePosition (const Voice& voice, double playheadBeat, bool loopWhileHeld,
                                                    double timelineLength) noexcept
{
    const double elapsed = playheadBeat - voice.startBeat;

    if (elapsed < 0.0)
        return std::nullopt;

    const double n = voice.loopLength;
    double position = voice.cueStartBeat + elapsed;

    if (n > 0.0 && elapsed >= n)
    {
        if (! loopWhileHeld)
            return std::nullopt;

        double back = voice.loopBackOffset;
        double body = n - back;

        // A loop-back point at or past the end leaves no body, so the whole loop repeats.
        if (body <= 0.0)
        {
            body = n;
            back = 0.0;
        }

        const double c = std::fmod (elapsed - n, body);
        // With length 4 and loop-back 1, 7.5 elapsed beats give c = 3.5 mod 3 = 0.5, so cue start
        // + 1.5.
        position = c < kLoopHoldBeats ? voice.cueStartBeat + n - 0.0001 : voice.cueStartBeat + back + c;
    }

    if (position < 0.0 || position > timelineLength)
        return std::nullopt;

    return position;
}
