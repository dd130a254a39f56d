#pragma once

#include "model/GradientStop.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One named note-colour gradient that the Note Design panel offers for expression colouring. */
struct GradientPreset
{
    juce::String name;
    std::vector<GradientStop> stops;
};

/** The eight built-in presets, from "Cool → Hot" to "Thermal"; built once by the roll. */
std::vector<GradientPreset> buildGradientPresets();
