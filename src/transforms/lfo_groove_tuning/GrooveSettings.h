#pragma once

#include <cstdint>
#include <vector>

/** The roll's groove: swing of the offbeat steps, accent, tail and tighten, scaled by amount.
    A plain value; the note store mirrors swing, tighten, steps per beat and isActive(). */
struct GrooveSettings
{
    bool enabled = false;
    /** Grid steps per beat; below 2 counts as 1. */
    int stepsPerBeat = 4;
    float swing = 0.0f;
    float amount = 1.0f;
    float tighten = 0.0f;
    float accent = 0.0f;
    float tail = 1.0f;
    /** Optional offsets per step, in steps; when not empty it replaces the swing rule. */
    std::vector<float> stepTable;
    /** Beats after which the step pattern repeats. */
    double cycleBeats = 4.0;

    /** Whether the groove moves anything: enabled, a real amount, and a step table, swing or accent. */
    bool isActive() const noexcept;

    /** The offset, in steps, of grid step `step` (step 0 starts at beat 0). When the cycle holds a
        whole number of steps, the step number first wraps into the cycle. */
    double stepOffset (std::int64_t step) const noexcept;

    /** Straight beat to grooved beat: a point on a step moves by that step's offset, a point
        between two steps by an offset blended through the tighten curve. The identity while the
        groove is not active. Constant time: the grid painter calls it for every line. */
    double mapBeat (double beat) const noexcept;

    /** Grooved beat back to straight beat: the inverse of mapBeat (which never runs backwards),
        the identity while the groove is not active. */
    double unmapBeat (double beat) const noexcept;
};

/** Maps a position 0..1 inside a step to 0..1 through (0, 0), (0.5, 0.5) and (1, 1), steeper in
    the middle as tighten grows; the identity for tighten 0.0001 or less. */
double grooveTightenCurve (double x, float tighten) noexcept;
