#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Everything an LFO preset file keeps of the LFO dialog: enough to rebuild an LFO's character on
    another note. */
struct LfoPreset
{
    static constexpr double kDefaultCycles = 4.0;
    static constexpr double kDefaultDepth = 2.0;

    double cycles = kDefaultCycles;
    /** Semitones. */
    double depth = kDefaultDepth;
    /** The length of the note the preset was made on; written for reference, never applied. */
    double noteBeats = 4.0;
    bool tiedEndpoints = true;
    bool perpMode = false;
    /** Empty when the file has none: the dialog then keeps the shape it shows. */
    CurvePointList shape;
    /** Empty when the file has none: the dialog then puts in the flat envelope. */
    CurvePointList depthEnv;
    CurvePointList speedEnv;
};

/** The presets folder, "Norvalento/LFO Presets" in the user's documents; created (with its
    parents) on every call, a failure ignored. */
juce::File getLfoPresetsFolder();

/** The names of the preset files directly in the folder ("*.nvlfop", files only): each file's
    name cut at its last dot unless that dot starts the name, empty names left out, sorted
    ignoring case. The list box's ids are positions in this list, so the order must not depend
    on the order the file system happens to list the folder in. */
juce::StringArray listLfoPresetNames (const juce::File& folder);

/** The pattern the save chooser offers. */
inline constexpr const char* kLfoPresetPattern = "*.nvlfop";

/** The preset file of a listed name in the folder (the name as listed, extension added). */
juce::File lfoPresetFileNamed (const juce::File& folder, const juce::String& name);

/** The file a chosen save target becomes: its extension replaced by (or extended with)
    ".nvlfop". */
juce::File lfoPresetFileFor (const juce::File& chosen);

/** The preset as the JSON object its file holds: "version" 2, "cycles", "depth", "noteBeats",
    "tiedEndpoints", "perpMode", "shape", "depthEnv", "speedEnv" in this order. */
juce::var lfoPresetVar (const LfoPreset& preset);

/** The preset read from a file: nothing when the file is missing, not a regular file, or its text
    is not a JSON object. Missing keys take their defaults; "version" and "noteBeats" are not
    read back; other keys are ignored. */
std::optional<LfoPreset> readLfoPresetFile (const juce::File& file);

/** The JSON a small file of the LFO dialog holds: void when the file is missing, not regular,
    larger than any such file can sensibly be, or its text is not JSON. (The framework counts an
    array as an object too: readers ask for getDynamicObject().) */
juce::var readLfoJsonFile (const juce::File& file);

/** Writes the value as JSON text over the file in one step (a hidden temporary file moved over
    it, the move tried five times): UTF-8 without a byte-order mark, CRLF line ends. */
bool writeLfoJsonFile (const juce::File& file, const juce::var& value);
