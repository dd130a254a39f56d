#pragma once

#include <juce_core/juce_core.h>

/** The texts of the label box that follows the Stamp tool's chord ghost. */
struct StampGhostLabel
{
    /** The first line: how to place while placing, else what the wheel changes. */
    juce::String hint;
    /** The family name and " › ", drawn dimmer than the rest of the second line. */
    juce::String family;
    /** The root's name, the chord, its inversion above the root and the length in beats. */
    juce::String chord;

    static StampGhostLabel make (bool placing, const juce::String& familyName, int root, const juce::String& chordName,
                                 int inversion, double lengthBeats);
};

/** The pattern ghost's label: the pattern's name and its note count. */
juce::String makePatternGhostLabel (const juce::String& name, int noteCount);
