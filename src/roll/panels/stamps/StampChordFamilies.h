#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The Stamp tool's seven chord families: "Single", "Intervals", "Triads", "7ths", "Extended",
    "Special" and "Custom" (index 6). Any other index reads as "Single". */
juce::String getChordFamilyName (int family);

/** The offsets of inversion n: the lowest offset goes up an octave, min(n, count - 1) times, and
    the whole chord then moves down an octave, so the root stays at the chosen pitch and the other
    tones sound below it ("Major" {0, 4, 7}: 1 gives {-8, -5, 0}, 2 gives {-5, 0, 4}). A chord of
    one tone, or n of 0 or less, comes back as it was. */
std::vector<int> applyChordInversion (std::vector<int> offsets, int n);

/** "Root", "1st Inv", "2nd Inv", "3rd Inv" for 0 to 3; "Root" for any other n. */
juce::String getInversionName (int n);
