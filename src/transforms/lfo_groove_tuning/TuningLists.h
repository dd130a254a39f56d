#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

#include <vector>

/** The 23 built-in tunings, in their fixed order: a position in this list followed by the custom
    tunings is how a tuning is remembered. Rebuilt on every call. */
std::vector<Tuning> buildPresetTunings();

/** The tuning of n equal divisions of the octave ("19-EDO"): each step's distance from its
    nearest semitone. n must be at least 1. */
Tuning buildEdoTuning (int n);

/** The custom tunings of the tunings folder, sorted by file name ignoring case (a position in the
    list names a tuning, and folder listings have no order of their own); empty when the folder is
    missing or unreadable. When files is given it receives, beside each tuning, the file it was
    read from: the file a delete removes, whatever name the file's JSON holds. */
std::vector<Tuning> loadCustomTunings (std::vector<juce::File>* files = nullptr);
