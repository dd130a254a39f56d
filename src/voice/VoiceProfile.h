#pragma once

#include <juce_core/juce_core.h>

/** A calibrated voice: what calibration measured of one singer. Kept by the processor. */
struct VoiceProfile
{
    juce::String name;
};
