#pragma once

/** A note start as the Groove display sees it: where in its beat it falls and how loud it is. */
struct GrooveOnset
{
    /** 0 on the beat, 0.5 half a beat after it; 0..1. */
    double phaseInBeat = 0.0;
    /** Velocity / 127, 0..1. */
    double velocity = 0.0;
};
