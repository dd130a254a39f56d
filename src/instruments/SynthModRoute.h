#pragma once

/** One modulation route of the built-in synth: a source value (0..1) times the depth, added to
    one target of every voice. Saved as an "R" child of "BisModRoutes". */
struct SynthModRoute
{
    /** Sources 0..3 read the macros, 4 velocity, 5 pressure, 6 slide; 7 and every other number
        read the filter envelope. */
    enum Source
    {
        macro1 = 0,
        macro2 = 1,
        macro3 = 2,
        macro4 = 3,
        velocitySource = 4,
        pressureSource = 5,
        slideSource = 6,
        filterEnvelopeSource = 7
    };

    /** Targets outside 0..7 have no effect. */
    enum Target
    {
        cutoffTarget = 0,
        resonanceTarget = 1,
        driveTarget = 2,
        detuneTarget = 3,
        blendTarget = 4,
        widthTarget = 5,
        levelTarget = 6,
        filterMixTarget = 7,
        numTargets = 8
    };

    int source = 0;
    int target = 0;
    /** -1..1 */
    double depth = 0.0;
    /** The source value v counts as 2v - 1, so a centred source adds nothing. */
    bool bipolar = false;
    bool enabled = true;

    bool operator== (const SynthModRoute& other) const noexcept
    {
        return source == other.source && target == other.target && depth == other.depth
            && bipolar == other.bipolar && enabled == other.enabled;
    }
};
