#pragma once

#include "model/GradientStop.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A named colour map for a note's expression colouring: stops at positions 0..1. */
struct GradientPreset
{
    juce::String name;
    std::vector<GradientStop> stops;
};

/** The eight built-in presets, in the order the Note Design panel lists them: "Cool → Hot",
    "Ice → Fire", "Neon Pulse", "Sunset", "Ocean", "Mono Fade", "Rainbow", "Thermal". */
std::vector<GradientPreset> buildGradientPresets();
