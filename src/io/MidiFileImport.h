#pragma once

#include "model/Note.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/** What one MIDI file turns into: the notes, in the order their note-offs came in the file (not
    sorted by start), how many of them received a pitch curve, and the bend range in semitones
    used for the last note made (0 when no note was made). */
struct MidiImportResult
{
    std::vector<Note> notes;
    int bentNoteCount = 0;
    double bendRange = 0.0;
    /** Why the file could not be read, as the user reads it; empty when it was read (a file read
        whole may still hold no notes). */
    juce::String failure;
};

/** The reason given for a file that cannot be opened or read from the disk. */
constexpr const char* kUnreadableFileText = "The file cannot be opened.";

/** A MIDI or MPE file larger than this is refused unread: no file of notes a sketch can hold
    comes near it, and its bytes alone would be held in memory. */
constexpr juce::int64 kMaxNotesFileBytes = juce::int64 (256) << 20;
constexpr const char* kNotesFileTooLargeText = "It is larger than 256 MB, more than Norvalento can import.";

/** Reads the whole of a MIDI or MPE file that is to be imported or dropped: only a regular file
    (a folder, a device, a pipe or a broken link is refused before anything is opened, so nothing
    can block), of at most kMaxNotesFileBytes. The reason it could not be read, as the user reads
    it, or empty when it was; a raised cancel gives StandardMidiFileReader::kCancelledText. */
juce::String readNotesFileBytes (const juce::File& file, juce::MemoryBlock& bytes, const std::atomic<bool>* cancel);

/** Turns a parsed MIDI file into sketch notes with expression. Each channel's pitch wheel,
    channel pressure, polyphonic key pressure and controller 74 become the pitch, pressure and
    slide curves of the notes sounding on that channel, so an MPE file (a channel per note) and an
    ordinary one (a chord sharing one wheel) go through the same pass; they differ only in the
    default bend range (48 semitones when notes use more than one channel, else 2) that applies
    where the file sets none with RPN 0.

    The file's time stamps must already be in seconds (MidiFile::convertTimestampTicksToSeconds);
    bpm turns them into beats, so the whole file is laid out at one tempo. Events whose time is
    not a finite number cannot be placed and are left out. Touches neither the store nor the
    screen, and never fails: a file without notes gives an empty result. When cancel, if given,
    is raised, it stops within a few thousand events with an empty result and a failure. */
MidiImportResult midiFileToNotes (const juce::MidiFile& fileInSeconds, double bpm,
                                  const std::atomic<bool>* cancel = nullptr);

/** Reads a Standard MIDI file from disk and converts it with midiFileToNotes: StandardMidiFileReader
    (which pairs each track's note-offs), times converted to seconds with the file's own tempo map,
    and bpm from the first track's first tempo event (else 120). A tempo event of 0 microseconds,
    or one too short to hold a tempo, is read as 500,000 (120 bpm) for both the conversion and the
    bpm, since it names no tempo a file could be played at. A file that cannot be opened or
    parsed gives an empty result with the reason in failure. Both the importers and a dropped
    file prepare files this way. A raised cancel flag stops the read within a megabyte of the file
    or a few thousand events, with an empty result. */
MidiImportResult importMidiFile (const juce::File& file, const std::atomic<bool>* cancel = nullptr);

/** Parses the bytes of a Standard MIDI file as importMidiFile prepares a file: times in seconds by
    the file's tempo map, and bpm from the first track's first tempo event (else 120). False when
    the bytes are not a MIDI file, with the reason. Without pairNoteOffs the tracks keep the
    file's own order of events and no note-off is added (StandardMidiFileReader::read). */
juce::Result readMidiFileInSeconds (const void* data, size_t size, juce::MidiFile& parsed, double& bpm,
                                    bool pairNoteOffs = true);

/** importMidiFile over bytes already in memory. */
MidiImportResult importMidiFileData (const void* data, size_t size, const std::atomic<bool>* cancel = nullptr);
