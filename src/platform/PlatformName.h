#pragma once

#include <juce_core/juce_core.h>

/** The operating system's family name as the maker's service knows it: "Linux", "Windows" or
    "macOS". */
juce::String getPlatformName();
