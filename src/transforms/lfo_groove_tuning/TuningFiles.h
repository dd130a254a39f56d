#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

/** The user's tunings folder, "Norvalento/tunings" in the per-user application-data folder;
    created (with its parent) on every call, a failure ignored. */
juce::File getTuningsFolder();

/** The file a tuning of this name is written to: blanks and the characters / \ : * ? " < > |
    become "_", ".nvtune" is appended, in the tunings folder. */
juce::File tuningFileFor (const juce::String& name);

/** The tuning as one line of JSON ("name", "category", "rootDependent", "numIntervals",
    "centOffsets" with up to 15 decimals, and "sourcePath" when it has one). */
juce::String tuningFileText (const Tuning& tuning);

/** A tuning read from a tuning file's text; missing keys take their defaults ("Custom", root
    dependent, 12 degrees, no offsets), and the result is always a custom tuning. Nothing when
    the text is not JSON. */
std::optional<Tuning> tuningFromFileText (const juce::String& text);

/** Writes the tuning to tuningFileFor its name, replacing the file in one step (a temporary file
    moved over it); a failure leaves the previous file and reports nothing. */
void writeTuningFile (const Tuning& tuning);
