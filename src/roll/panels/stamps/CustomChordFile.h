#pragma once

#include "roll/panels/stamps/CustomChord.h"

#include <optional>

/** "custom_chords.json": one JSON array on one line, an object per chord with the keys "name",
    "family", "allowInversions" and "intervals", in that order. */
namespace CustomChordFile
{
/** A chord file larger than this is no file this program wrote: it is not read. A thousand
    chords of full names and a dozen intervals each take about a tenth of it. */
constexpr juce::int64 kMaxFileBytes = 1024 * 1024;
/** The most chords a file gives; the rest of a longer list is left unread. */
constexpr int kMaxChords = 1000;
/** The most intervals one chord keeps, and the widest an interval may be. */
constexpr int kMaxIntervals = 128;
constexpr int kWidestInterval = 127;

/** The chords of the text; nothing when it is not JSON or its root is not an array. Missing keys
    take "Custom", "Custom", true and {0}; an element that is no object is such a chord. An
    interval that is not a finite number counts as 0; each is limited to -127..127 and a chord
    keeps its first 128, and the list its first kMaxChords, so that no file can make a chord of a
    million notes or a million chords. */
std::optional<std::vector<CustomChord>> parse (const juce::String& text);

/** The chords as the file's single line. */
juce::String format (const std::vector<CustomChord>& chords);

/** The chords of a regular file of at most kMaxFileBytes, or why it was not read. */
juce::Result read (const juce::File& file, std::vector<CustomChord>& out);

/** Writes the chords through a temporary file moved over the target; false when that failed
    (the target is then as it was). */
bool write (const juce::File& file, const std::vector<CustomChord>& chords);
} // namespace CustomChordFile
