#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Where exported MIDI files are written: fresh files in the system temporary folder, from which
// the export commands copy them and the roll drags them into the host.

/** Exports older than this are removed from the temporary folder when a new one is made. */
inline constexpr juce::int64 kTempExportMaxAgeMs = 7LL * 24 * 60 * 60 * 1000;

/** Sweeps old exports out of the system temporary folder ($TMPDIR on Linux) and returns a new
    file name there: base, "_", 32 lowercase hexadecimal digits of a random UUID, ".mid". The
    file is not created. */
juce::File makeTempExportFile (const juce::String& base);

/** The same in a given folder at a given time (milliseconds since 1970): deletes every file
    directly in the folder named "Norvalento_*export*.mid" whose last write lies more than
    kTempExportMaxAgeMs before nowMs (one whose time cannot be read counts as written at 0).
    Files that cannot be deleted are left. */
juce::File makeTempExportFileIn (const juce::File& folder, const juce::String& base, juce::int64 nowMs);

/** Writes the file as format 1 through a buffered stream (16,384 bytes), replacing any content.
    On any failure, including a write the file writer itself does not notice, the file is deleted
    and false returned. */
bool writeMidiFileToDisk (const juce::MidiFile& midi, const juce::File& file);

/** The sequence as a file of 480 ticks per quarter note in a fresh temporary file named from
    base; the file's full path, or "" when writing failed (nothing is left behind). */
juce::String writeTempMidiExport (const juce::MidiMessageSequence& seq, const juce::String& base);
