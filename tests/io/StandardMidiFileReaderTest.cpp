// Files as other software writes them, built byte by byte: the chunk layouts the framework's own
// reader refuses, and the orders of note-ons and note-offs at one tick that decide the pairing.

#include "io/StandardMidiFileReader.h"

#include "io/MidiFileBytes.h"
#include "io/MidiFileImport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using nvtest::MidiTrackBytes;

// Copies the block into a vector, so the tests can insert, resize and overwrite bytes. The braces
// take the two pointers as a begin and end pair.
std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

/** Four notes of one beat on keys 60..63, one after the other. */
MidiTrackBytes fourNotes()
{
    MidiTrackBytes track;

    // Ticks count from the start of the track, 480 to the beat. At tick 480 the note-off of key 60
    // is written before the note-on of key 61, so the notes start on beats 0, 1, 2 and 3 and never
    // overlap.
    for (std::uint8_t i = 0; i < 4; ++i)
        track.at (480u * i, { 0x90, (std::uint8_t) (60 + i), 100 }).at (480u * (i + 1u), { 0x80, (std::uint8_t) (60 + i), 0 });

    return track;
}

/** The header's length word grown by extra bytes, which follow the three known words. */
std::vector<std::uint8_t> withLongHeader (std::vector<std::uint8_t> bytes, int extra)
{
    // The length word is big-endian in bytes 4 to 7, and only its low two are rewritten. An extra
    // of 4 gives 0 and 10; an extra of 250 gives 256, so byte 6 becomes 1 and byte 7 becomes 0.
    bytes[6] = (std::uint8_t) ((6 + extra) >> 8);
    bytes[7] = (std::uint8_t) (6 + extra);
    // Four bytes of id, four of length and six of data end at offset 14. The filler must go there,
    // before the track chunk, to count as part of the header.
    bytes.insert (bytes.begin() + 14, (size_t) extra, 0x5A);
    return bytes;
}

MidiImportResult import (const std::vector<std::uint8_t>& bytes)
{
    return importMidiFileData (bytes.data(), bytes.size());
}

struct Span
{
    int key;
    double start, length;
};

void expectNotes (const MidiImportResult& result, const std::vector<Span>& expected)
{
    // A wrong count leaves this function here, so the loop below never indexes past the notes
    // found; the calling test goes on with its next case.
    ASSERT_EQ (result.notes.size(), expected.size()) << result.failure;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("note " + std::to_string (i));
        EXPECT_EQ (result.notes[i].noteNumber, expected[i].key);
        EXPECT_DOUBLE_EQ (result.notes[i].startBeat, expected[i].start);
        EXPECT_DOUBLE_EQ (result.notes[i].lengthBeats, expected[i].length);
    }
}
} // namespace

//==================================================================================================
TEST (StandardMidiFileReader, AcceptsChunkLayoutsOtherSoftwareWrites)
{
    const auto plain = bytesOf (nvtest::midiFileBytes (480, { fourNotes() }));

    auto trailingZeros = plain;
    trailingZeros.insert (trailingZeros.end(), 300, 0x00);

    // An unknown chunk between the header and the track is skipped, not counted as a track.
    auto alienChunk = plain;
    // An id of four characters, a big-endian length of 3, then three data bytes. The length is odd
    // and no padding follows, so the track is found only by stepping exactly 8 + 3 bytes.
    const std::vector<std::uint8_t> alien { 'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2, 3 };
    alienChunk.insert (alienChunk.begin() + 14, alien.begin(), alien.end());

    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] {
        { "plain", plain },
        { "trailing zero bytes", trailingZeros },
        { "10-byte header", withLongHeader (plain, 4) },
        { "header of 6 + 250 bytes", withLongHeader (plain, 250) },
        { "unknown chunk before the track", alienChunk },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = import (c.bytes);
        EXPECT_TRUE (result.failure.isEmpty()) << result.failure;
        expectNotes (result, { { 60, 0, 1 }, { 61, 1, 1 }, { 62, 2, 1 }, { 63, 3, 1 } });
    }
}

TEST (StandardMidiFileReader, RefusesWhatCannotBePlacedOrReadWithTheReason)
{
    const auto plain = bytesOf (nvtest::midiFileBytes (480, { fourNotes() }));

    auto truncated = plain;
    // The track's length word still promises the full data, so the missing 10 bytes show up only
    // when that length is held against what is left.
    truncated.resize (plain.size() - 10);

    auto shortHeader = plain;
    shortHeader[7] = 4;

    // A division word with its top bit set holds frames per second as a negative high byte: 0xE7
    // is -25, and the low byte 00 means no ticks in a frame. The word itself is not zero, yet 25 *
    // 0 ticks a second cannot place an event.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] {
        { "division 0", bytesOf (nvtest::midiFileBytes (0, { fourNotes() })), StandardMidiFileReader::kZeroDivisionText },
        { "25 frames of 0 ticks", bytesOf (nvtest::midiFileBytes (0xE700, { fourNotes() })),
          StandardMidiFileReader::kZeroDivisionText },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!' }, StandardMidiFileReader::kNotMidiText },
        { "header shorter than 6 bytes", shortHeader, StandardMidiFileReader::kNotMidiText },
        { "empty", {}, StandardMidiFileReader::kNotMidiText },
        { "track cut short", truncated, StandardMidiFileReader::kTruncatedText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiFile parsed;
        const auto read = StandardMidiFileReader::read (c.bytes.data(), c.bytes.size(), parsed);
        EXPECT_EQ (read.getErrorMessage(), juce::String (c.reason));
        // A refused file leaves no tracks in the caller's object, even when its header could be
        // read, as in the truncated case.
        EXPECT_EQ (parsed.getNumTracks(), 0);

        const auto result = import (c.bytes);
        EXPECT_TRUE (result.notes.empty());
        EXPECT_EQ (result.failure, juce::String (c.reason));
    }
}

//==================================================================================================
TEST (StandardMidiFileReader, PairsNoteOnsAndNoteOffsAtOneTickByWhatTheyCanEnd)
{
    // Each case writes its events in the order given, and at equal ticks that order is what the
    // pairing has to judge. A note struck and ended at one tick comes out 0.25 beat long instead
    // of 0.
    const struct
    {
        const char* name;
        std::function<void (MidiTrackBytes&)> events;
        std::vector<Span> notes;  // in the order of their note-offs
    } cases[] {
        { "drum hits: note-on and note-off at one tick",
          [] (MidiTrackBytes& t)
          {
              for (std::uint32_t i = 0; i < 4; ++i)
                  t.at (480 * i, { 0x99, 36, 110 }).at (480 * i, { 0x89, 36, 0 });
          },
          { { 36, 0, 0.25 }, { 36, 1, 0.25 }, { 36, 2, 0.25 }, { 36, 3, 0.25 } } },
        { "drum hit ended by a note-on of velocity 0",
          [] (MidiTrackBytes& t) { t.at (480, { 0x90, 38, 90 }).at (480, { 0x90, 38, 0 }); },
          { { 38, 1, 0.25 } } },
        { "repeated key written note-on first: the old note ends, the new one sounds on",
          [] (MidiTrackBytes& t)
          { t.at (0, { 0x90, 60, 100 }).at (480, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 }).at (960, { 0x80, 60, 0 }); },
          { { 60, 0, 1 }, { 60, 1, 1 } } },
        { "an extra note-off with the new note-on between (as the export's pairing writes)",
          [] (MidiTrackBytes& t)
          {
              // Of the two note-offs at tick 480, one ends the note from tick 0. The other must
              // not end the note struck at 480, or that would shrink to a 0.25 beat hit; the
              // note-off at 960 ends it after 1 beat.
              t.at (0, { 0x90, 60, 100 })
                  .at (480, { 0x80, 60, 0 }).at (480, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 })
                  .at (960, { 0x80, 60, 0 });
          },
          { { 60, 0, 1 }, { 60, 1, 1 } } },
        { "a key struck again while it sounds ends the note sounding",
          [] (MidiTrackBytes& t)
          { t.at (0, { 0x90, 62, 100 }).at (240, { 0x90, 62, 100 }).at (480, { 0x90, 62, 100 }).at (960, { 0x80, 62, 0 }); },
          { { 62, 0, 0.5 }, { 62, 0.5, 0.5 }, { 62, 1, 1 } } },
        { "a note-off on another channel or key ends nothing",
          [] (MidiTrackBytes& t)
          { t.at (0, { 0x90, 64, 100 }).at (0, { 0x81, 64, 0 }).at (0, { 0x80, 65, 0 }).at (480, { 0x80, 64, 0 }); },
          { { 64, 0, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiTrackBytes track;
        c.events (track);
        expectNotes (import (bytesOf (nvtest::midiFileBytes (480, { track }))), c.notes);
    }
}

TEST (StandardMidiFileReader, SecondsFollowTheTempoMapAsTheFrameworkConvertsThem)
{
    // Tempo changes in two tracks, two of them at one tick, and notes before, on and after them.
    MidiTrackBytes conductor, notes;
    // Tick 700 has two tempo changes and a note-on; tick 1500 has a change in the notes' own track
    // and a note-off. At 500000 microseconds a beat, tick 700 lies at 700 / 480 * 0.5, about 0.729
    // seconds.
    conductor.tempo (0, 500000).tempo (700, 250000).tempo (700, 400000).tempo (2000, 1000000);
    notes.tempo (1500, 600000);

    for (std::uint32_t tick = 0; tick < 4000; tick += 350)
        notes.at (tick, { 0x90, 60, 100 }).at (tick + 100, { 0x80, 60, 0 });

    const auto block = nvtest::midiFileBytes (480, { conductor, notes });

    juce::MidiFile ours;
    ASSERT_TRUE (StandardMidiFileReader::read (block.getData(), block.getSize(), ours).wasOk());
    // Copied while the times are still ticks, since both conversions overwrite them in place. Both
    // sides start from the same parse, so a difference can only come from the conversion.
    juce::MidiFile framework = ours;

    StandardMidiFileReader::convertTicksToSeconds (ours);
    framework.convertTimestampTicksToSeconds();

    for (int t = 0; t < ours.getNumTracks(); ++t)
    {
        ASSERT_EQ (ours.getTrack (t)->getNumEvents(), framework.getTrack (t)->getNumEvents());

        for (int i = 0; i < ours.getTrack (t)->getNumEvents(); ++i)
            EXPECT_DOUBLE_EQ (ours.getTrack (t)->getEventPointer (i)->message.getTimeStamp(),
                              framework.getTrack (t)->getEventPointer (i)->message.getTimeStamp())
                << "track " << t << " event " << i;
    }
}
