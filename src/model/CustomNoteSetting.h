#pragma once

#include <juce_core/juce_core.h>

/** Display setting of one pitch (note number 0..127), kept by the processor. */
struct CustomNoteSetting
{
    juce::String name;
    bool autoColour = false;
    juce::uint32 colour = 0xFF22C55E;
};
