#pragma once

#include <juce_core/juce_core.h>

/** One percussive voice trigger as the voice panel edits it: what it is called, the note it
    fires and how, and the sample it may play. Its teaching takes live with the trigger bank. */
struct TriggerPad
{
    /** Types by index: what kind of sound the pad is. Auto reads it from the takes. */
    enum Type
    {
        autoType = 0,
        kick,
        snare,
        hiHat,
        click,
        reject
    };

    juce::String name;
    int midiNote = 36;
    bool velocityFromHit = true;
    int type = autoType;
    float guardMs = 80.0f;
    bool cutSelf = false;
    juce::String samplePath;
    float gain = 1.0f;
    int takeCount = 0;
};
