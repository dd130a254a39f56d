#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nvtest
{
/** One event of a track: its absolute tick and its bytes as a reader sees them, with the status
    byte restored where the file used running status. A meta event keeps its whole form
    (FF, type, length, data). */
struct SmfEvent
{
    int tick = 0;
    std::vector<std::uint8_t> bytes;
};

/** A Standard MIDI File taken apart independently of the code under test. */
struct SmfContents
{
    std::vector<std::uint8_t> headerChunk;  // "MThd", its length and its six bytes
    int format = -1;
    int trackCount = 0;
    int division = 0;
    std::vector<std::vector<SmfEvent>> tracks;
};

/** Parses chunks, variable-length deltas, running status, meta and system-exclusive events.
    Throws std::runtime_error with a reason for anything malformed: a short or mislabelled chunk,
    a track that does not end with its end-of-track event, data where a status is needed, a
    delta or length that runs past the chunk. */
SmfContents readSmf (const std::vector<std::uint8_t>& bytes);
SmfContents readSmfFile (const juce::File& file);

/** "B0 65 00" -> { 0xB0, 0x65, 0x00 }. */
std::vector<std::uint8_t> hexBytes (const std::string& text);

/** The bytes as "B0 65 00", for readable failure messages. */
std::string hexText (const std::vector<std::uint8_t>& bytes);

/** The events of a track at one tick, in file order. */
std::vector<std::vector<std::uint8_t>> bytesAtTick (const std::vector<SmfEvent>& track, int tick);

/** The channel-message events of a track whose status nibble is one of the given ones
    (0x80 note-off, 0x90 note-on, 0xE0 bend, ...). */
std::vector<SmfEvent> eventsOfKind (const std::vector<SmfEvent>& track, std::initializer_list<int> statusNibbles);

/** A note-on with a velocity above 0. */
bool isNoteOn (const SmfEvent& e);
/** A note-off, or a note-on of velocity 0. */
bool isNoteOff (const SmfEvent& e);
/** Pitch-wheel value 0..16383 of a bend event. */
int bendValueOf (const SmfEvent& e);
/** 1..16. */
int channelOf (const SmfEvent& e);

/** Every note of a track as (channel, note, on tick, off tick, velocity), pairing each note-on
    with the next note-off of its channel and note (off tick -1 when none follows). */
struct SmfNote
{
    int channel = 0;
    int noteNumber = 0;
    int onTick = 0;
    int offTick = -1;
    int velocity = 0;
};
std::vector<SmfNote> notesOf (const std::vector<SmfEvent>& track);

/** What a reader that keeps one open note per channel and key finds wrong with a track's notes,
    one line each: a note-off of a key that is not sounding, a note-on of a key that already
    sounds, a key still sounding at the end. Empty when every note-on has its one note-off. */
std::vector<std::string> notePairingFaults (const std::vector<SmfEvent>& track);
} // namespace nvtest
