#pragma once

#include <juce_core/juce_core.h>

/** The Stamp tool's seven chord families: the six built-in ones and "Custom" (index 6). */
juce::String getChordFamilyName (int family);
