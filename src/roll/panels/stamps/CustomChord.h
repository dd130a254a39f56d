#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A chord the user made, kept in "custom_chords.json"; the Stamp tool's "Custom" family lists
    them in file order. */
struct CustomChord
{
    juce::String name;
    /** Always "Custom" when this program writes it; kept as read. */
    juce::String family { "Custom" };
    /** Kept and edited; the Stamp tool inverts every chord whatever it says. */
    bool allowInversions = true;
    /** Semitones above the root, in the order stored. */
    std::vector<int> intervals;
};
