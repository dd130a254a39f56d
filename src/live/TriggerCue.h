#pragma once

#include <juce_core/juce_core.h>

/** A MIDI trigger: a key that starts a beat range of the sketch. */
struct TriggerCue
{
    int note = 60;
    double beat = 0.0;
    /** -1 = no end: the range plays on. */
    double endBeat = -1.0;
    bool allOctaves = false;
    bool anyKey = false;
    bool enabled = true;
    int colorIndex = 0;
    double loopDur = -1.0;
    double loopBack = -1.0;
    int sync = 0;
    /** Shown in the triggers dialog; never read by the audio thread. */
    juce::String name;
};
