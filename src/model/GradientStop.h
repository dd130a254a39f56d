#pragma once

#include <juce_core/juce_core.h>

/** One stop of a note's expression-colouring gradient. */
struct GradientStop
{
    float position = 0.0f;
    juce::uint32 colour = 0;
};
