#pragma once

#include "model/GradientStop.h"
#include "transforms/GradientPresets.h"

#include <vector>

/** The pen design new notes get, the colour picker and the gradient presets of the Note Design
    panel. While noteDesignEnabled is clear a new note gets the theme's note colour instead. */
struct RollDesignState
{
    bool noteDesignEnabled = false;
    juce::uint32 designColourA = 0xFF22C55E;
    juce::uint32 designColourB = 0xFF16A34A;
    /** The pen's colours differ: its notes are painted top to bottom from A to B. */
    bool designGradient = false;
    /** Negative: the roll's default width. */
    float designLineWidth = -1.0f;
    bool designPointColourSet = false;
    juce::uint32 designPointColour = 0xFFFBBF24;
    int designExprColour = 0;
    int designExprGradient = 0;
    std::vector<GradientStop> designGradientStops;
    /** -1 none. */
    int designExprCcLane = -1;

    // Colour picker.
    float pickerHue = 0.33f;
    float pickerSaturation = 0.7f;
    float pickerBrightness = 0.75f;
    juce::uint32 pickedColourA = 0xFF22C55E;
    juce::uint32 pickedColourB = 0xFF16A34A;

    /** Built once by the constructor. */
    std::vector<GradientPreset> gradientPresets;
};
