#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The Stamp tool's seven chord families: the six built-in ones and "Custom" (index 6). */
juce::String getChordFamilyName (int family);

/** The intervals inverted n times: each inversion raises the lowest interval by an octave and
    sorts them again. A negative n inverts nothing. */
std::vector<int> applyChordInversion (std::vector<int> intervals, int n);
