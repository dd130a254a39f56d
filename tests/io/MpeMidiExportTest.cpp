#include "io/MidiExportTestSupport.h"
#include "io/MpeMidiExport.h"

#include <gtest/gtest.h>

#include <map>

using namespace nvtest;

namespace
{
std::vector<std::string> textsAt (const std::vector<SmfEvent>& track, int tick)
{
    std::vector<std::string> texts;

    for (const auto& bytes : bytesAtTick (track, tick))
        texts.push_back (hexText (bytes));

    return texts;
}

std::vector<std::string> zoneSetUp (const char* memberRange)
{
    std::vector<std::string> texts { "B0 65 00", "B0 64 06", "B0 06 0F", "B0 26 00", "B0 65 7F", "B0 64 7F",
                                     "B0 65 00", "B0 64 00", "B0 06 02", "B0 26 00", "B0 65 7F", "B0 64 7F" };

    for (int channel = 2; channel <= 16; ++channel)
    {
        const auto status = hexText ({ (std::uint8_t) (0xB0 + channel - 1) });

        for (auto tail : { std::string ("65 00"), std::string ("64 00"), std::string ("06 ") + memberRange,
                           std::string ("26 00"), std::string ("65 7F"), std::string ("64 7F") })
            texts.push_back (status + " " + tail);
    }

    return texts;
}

std::vector<std::string> openingAndSetUp (const char* memberRange)
{
    auto texts = zoneSetUp (memberRange);
    texts.insert (texts.begin(), { "FF 51 03 07 A1 20", "FF 58 04 04 02 01 60" });
    return texts;
}
} // namespace

TEST (MpeMidiExport, ZoneSetUpAtTickZeroIsExact)
{
    // The note starts at beat 1, so tick 0 holds nothing but the opening and the set-up.
    EXPECT_EQ (textsAt (mpeTrack (inputsWith ({ plainNote (1, 60, 1.0, 1.0) })), 0), openingAndSetUp ("30"));
}

TEST (MpeMidiExport, ASketchOfGhostedNotesOnlyStillGivesTheSetUp)
{
    auto ghost = plainNote (1, 60, 0.0, 1.0);
    ghost.ghosted = true;

    auto track = mpeTrack (inputsWith ({ ghost }));
    ASSERT_FALSE (track.empty());
    track.pop_back();  // end of track

    std::vector<std::string> texts;

    for (const auto& e : track)
        texts.push_back (hexText (e.bytes));

    EXPECT_EQ (texts, openingAndSetUp ("30"));
}

TEST (MpeMidiExport, AtATouchingBoundaryTheEndingNoteIsReleasedBeforeTheNextStartsOnTheNextChannel)
{
    auto first = plainNote (1, 60, 0.0, 2.0);
    auto second = plainNote (2, 60, 2.0, 1.0);
    first.releaseVelocity = second.releaseVelocity = 64;

    const auto track = mpeTrack (inputsWith ({ first, second }));

    // Release and centre on channel 2; then the second note's bend, slide, pressure and pan at
    // their resting values and its note-on on channel 3 (the scan starts at the rotation position).
    EXPECT_EQ (textsAt (track, 960),
               (std::vector<std::string> { "81 3C 40", "E1 00 40", "E2 00 40", "B2 4A 3F", "D2 7F", "B2 0A 3F", "92 3C 64" }));
    EXPECT_EQ (textsAt (track, 0).back(), "91 3C 64");
}

TEST (MpeMidiExport, AnEndWithinATenThousandthOfABeatAfterAStartIsTakenFirst)
{
    // Fifteen notes take every member channel; the one on channel 2 ends at beat 1. A note
    // starting 0.00005 beat earlier counts as starting after that end, so it takes channel 2 as a
    // free channel, and a later note finds every channel taken and shares the one at the rotation
    // position (3), rather than a channel 2 wrongly marked free.
    std::vector<Note> notes { plainNote (1, 60, 0.0, 1.0) };

    for (int i = 1; i < 15; ++i)
        notes.push_back (plainNote (i + 1, 60 + i, 0.0, 4.0));

    notes.push_back (plainNote (16, 80, 0.99995, 2.0));
    notes.push_back (plainNote (17, 81, 2.0, 1.0));

    std::map<int, int> channelOfNote;

    for (const auto& n : notesOf (mpeTrack (inputsWith (notes))))
        channelOfNote[n.noteNumber] = n.channel;

    EXPECT_EQ (channelOfNote[80], 2);
    EXPECT_EQ (channelOfNote[81], 3);
}

TEST (MpeMidiExport, TheSixteenthOverlappingNoteSharesTheChannelAtTheRotationPosition)
{
    std::vector<Note> notes;

    for (int i = 0; i < 16; ++i)
        notes.push_back (plainNote (i + 1, 60 + i, 0.0, 4.0));

    const auto exported = notesOf (mpeTrack (inputsWith (notes)));
    ASSERT_EQ (exported.size(), 16u);

    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (exported[(size_t) i].channel, i + 2) << "note " << i;

    // Every channel is taken and the rotation has wrapped to channel 2: the sixteenth note plays
    // there too, and the first note on it is not ended.
    EXPECT_EQ (exported[15].channel, 2);
    EXPECT_EQ (exported[15].noteNumber, 75);
    EXPECT_EQ (exported[0].offTick, 1920);
    EXPECT_EQ (exported[15].offTick, 1920);
}

TEST (MpeMidiExport, ANoteShorterThanTheBoundaryToleranceGetsItsNoteOnBeforeItsNoteOff)
{
    const auto track = mpeTrack (inputsWith ({ plainNote (1, 60, 1.0, 0.00005) }));

    EXPECT_EQ (textsAt (track, 480),
               (std::vector<std::string> { "E1 00 40", "B1 4A 3F", "D1 7F", "B1 0A 3F", "91 3C 64", "81 3C 40", "E1 00 40",
                                           "FF 2F 00" }));
}

TEST (MpeMidiExport, TheExpressionStreamSendsChangedValuesEvery12Ticks)
{
    // One beat: pitch 0 -> +1 semitone, pressure 0 -> 1, slide and pan at rest. Range 48.
    auto note = plainNote (1, 60, 0.0, 1.0);
    note.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    note.pressurePoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    const auto track = mpeTrack (inputsWith ({ note }));

    // At the note-on: centred bend, slide 63, pressure 0, pan 63.
    const auto atZero = textsAt (track, 0);
    ASSERT_GE (atZero.size(), 5u);
    EXPECT_EQ (std::vector<std::string> (atZero.end() - 5, atZero.end()),
               (std::vector<std::string> { "E1 00 40", "B1 4A 3F", "D1 00", "B1 0A 3F", "91 3C 64" }));

    // The first sample (tick 12) repeats all four; afterwards slide and pan never change again.
    EXPECT_EQ (textsAt (track, 12).size(), 4u);

    int lastBend = 8192, lastPressure = 0, controllers = 0;

    for (const auto& e : track)
    {
        if (e.tick == 0 || e.bytes[0] >= 0xF0 || (e.bytes[0] & 0xF0) == 0x80)
            continue;

        SCOPED_TRACE (hexText (e.bytes) + " at " + std::to_string (e.tick));
        EXPECT_EQ (e.tick % 12, 0);
        EXPECT_LT (e.tick, 480 + 1);
        EXPECT_EQ (channelOf (e), 2);

        if ((e.bytes[0] & 0xF0) == 0xE0 && e.tick < 480)
        {
            EXPECT_GE (bendValueOf (e), lastBend);
            EXPECT_LE (bendValueOf (e), 8192 + 170);  // 1 / 48 x 8192
            lastBend = bendValueOf (e);
        }
        else if ((e.bytes[0] & 0xF0) == 0xD0)
        {
            EXPECT_GT (e.bytes[1], lastPressure);
            lastPressure = e.bytes[1];
        }
        else if ((e.bytes[0] & 0xF0) == 0xB0)
        {
            ++controllers;
        }
    }

    EXPECT_EQ (controllers, 2);
    EXPECT_GT (lastBend, 8192 + 160);
    EXPECT_GT (lastPressure, 120);
}

TEST (MpeMidiExport, ClampsNoteNumbersAndVelocities)
{
    auto note = plainNote (1, -5, 0.0, 1.0);
    note.velocity = 300;
    note.releaseVelocity = -3;

    const auto notes = eventsOfKind (mpeTrack (inputsWith ({ note })), { 0x80, 0x90 });
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (hexText (notes[0].bytes), "91 00 7F");
    EXPECT_EQ (hexText (notes[1].bytes), "81 00 00");
}
