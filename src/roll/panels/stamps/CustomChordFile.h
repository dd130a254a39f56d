#pragma once

#include "roll/panels/stamps/CustomChord.h"

#include <optional>

/** "custom_chords.json": one JSON array on one line, an object per chord with the keys "name",
    "family", "allowInversions" and "intervals", in that order. */
namespace CustomChordFile
{
/** A chord file larger than this is no file this program wrote: it is not read. */
constexpr juce::int64 kMaxFileBytes = 16 * 1024 * 1024;
/** The most intervals one chord keeps, and the widest an interval may be. */
constexpr int kMaxIntervals = 128;
constexpr int kWidestInterval = 127;

/** The chords of the text; nothing when it is not JSON or its root is not an array. Missing keys
    take "Custom", "Custom", true and {0}; an element that is no object is such a chord. An
    interval that is not a finite number counts as 0; each is limited to -127..127 and a chord
    keeps its first 128, so that no file can make a chord of a million notes. */
std::optional<std::vector<CustomChord>> parse (const juce::String& text);

/** The chords as the file's single line. */
juce::String format (const std::vector<CustomChord>& chords);

/** The file's text, when it is a regular file of at most kMaxFileBytes that could be read. */
std::optional<juce::String> loadText (const juce::File& file);

/** Writes the chords through a temporary file moved over the target; false when that failed
    (the target is then as it was). */
bool write (const juce::File& file, const std::vector<CustomChord>& chords);
} // namespace CustomChordFile
