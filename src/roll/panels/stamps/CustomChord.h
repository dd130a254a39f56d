#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A chord the user made, kept in "custom_chords.json". */
struct CustomChord
{
    juce::String name;
    int family = 0;
    bool allowInversions = true;
    /** Semitones above the root. */
    std::vector<int> intervals;
};
