#pragma once

#include "model/GradientStop.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A named expression-colouring gradient kept by the processor. */
struct SavedExprGradient
{
    juce::String name;
    std::vector<GradientStop> stops;
};
