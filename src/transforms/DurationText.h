#pragma once

#include <juce_core/juce_core.h>

/** A span of beats as a short time readout at a tempo: whole milliseconds under a second
    ("125ms", halves rounded away from zero, so 62.5 ms reads "63ms"), seconds with two decimals
    less one trailing zero under ten ("1.25s", "1.5s", "2.0s"), one decimal from ten on ("12.0s").
    The Ramp and Strum dialogs show their times with it. */
juce::String formatBeatsAsDuration (double beats, double bpm);
