#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The Stamp tool's seven chord families: the six built-in ones and "Custom" (index 6). */
juce::String getChordFamilyName (int family);

/** The chord turned over n times: each time its lowest interval goes up an octave and the
    intervals are sorted again. */
std::vector<int> applyChordInversion (std::vector<int> intervals, int n);
