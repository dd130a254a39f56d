#pragma once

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
};
