#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

/** Reads the chunks of a Standard MIDI file into a juce::MidiFile, with event times in ticks.

    It accepts what other software writes and the framework's reader refuses: a header chunk
    longer than 6 bytes (the extra bytes are skipped), chunks of unknown type between the tracks
    (skipped), and bytes after the last track (ignored). A time division of 0 cannot place any
    event in time and is refused.

    Each track is taken in file order in one pass, with the framework's note pairing done on the
    way, in time linear in the number of events:
    - At one tick, a note-off that finds its key sounding from an earlier tick ends that note
      first, before the tick's note-ons, so a repeated key written note-on first still ends the
      old note and starts a new one.
    - A note-off that follows a note-on of its key at the same tick, with no later note-off for
      that note-on before the key's next note-on, ends that note: a drum hit written as note-on
      and note-off at one tick is a note.
    - A note-on of a key that is still sounding in the track gets a note-off (velocity 0) just
      before it, at its time.
    What the file holds is counted before any of it is kept: a file of more than kMaxEvents events
    or kMaxNotes notes is refused.

    Channel messages whose data bytes have the top bit set (a corrupt file read through running
    status) are left out. */
namespace StandardMidiFileReader
{
/** The reasons a file is refused, as the user reads them. */
constexpr const char* kNotMidiText = "It is not a Standard MIDI file.";
constexpr const char* kZeroDivisionText = "Its time division is 0, so its notes cannot be placed in time.";
constexpr const char* kTruncatedText = "It ends inside a track.";
/** The most a file may hold: past either it is refused before any event is kept. A note is a
    note-on of velocity above 0. At the caps the reader and the import take about a gigabyte and a
    few seconds; every sketch a person plays or records stays far below them. */
constexpr size_t kMaxEvents = 4000000;
constexpr size_t kMaxNotes = 1000000;
constexpr const char* kTooManyEventsText = "It holds more than 4,000,000 MIDI events, more than Norvalento can import.";
constexpr const char* kTooManyNotesText = "It holds more than 1,000,000 notes, more than Norvalento can import.";
/** The reason a read stopped by its cancel flag gives (no one is shown it). */
constexpr const char* kCancelledText = "Its reading was cancelled.";

/** Replaces the file's tracks and time format with those read from the bytes. On failure the
    result carries the reason and the file is left empty. Without pairNoteOffs each track keeps
    the file's own order and gets no added note-off, for a reader that pairs notes its own way.
    When cancel, if given, is raised the read stops within a few thousand events and fails. */
juce::Result read (const void* data, size_t size, juce::MidiFile& into, bool pairNoteOffs = true,
                   const std::atomic<bool>* cancel = nullptr);

/** Turns every event time from ticks into seconds with the tempo events of all tracks, as
    juce::MidiFile::convertTimestampTicksToSeconds does, but in time linear in the events and
    logarithmic in the tempo events. */
void convertTicksToSeconds (juce::MidiFile& file);
} // namespace StandardMidiFileReader
