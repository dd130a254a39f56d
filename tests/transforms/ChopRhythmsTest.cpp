/*
 * Checks how rhythm patterns are obtained from three sources: the built-in list, MIDI data and a
 * folder of user files. Small helpers either load a fixture as raw bytes or build a MIDI file in
 * memory, pass it to the reader, and compare the resulting hits, which are start and end pairs in
 * beats. The folder test works in a temporary user folder that has to exist before the rhythm
 * folder's path is asked for.
 */
#include "transforms/ChopRhythms.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

// Where the chop's rhythms come from: the built-in list with its embedded MIDI file, MIDI files
// read into patterns, and the user's rhythm folder. The user files under fixtures/rhythms were
// written by another MIDI writer (make_rhythm_files.py, python3-mido).

namespace nvtest
{
namespace
{
using Hits = std::vector<std::pair<double, double>>;

juce::File fixture (const char* name)
{
    return juce::File (NV_TEST_FIXTURES_DIR).getChildFile ("rhythms").getChildFile (name);
}

RhythmPattern readFixture (const char* name)
{
    juce::MemoryBlock data;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value. If loading fails, the reader still runs on whatever data holds.
    EXPECT_TRUE (fixture (name).loadFileAsData (data)) << name;
    return rhythmFromMidiData (data.getData(), data.getSize());
}

void expectHits (const RhythmPattern& pattern, const Hits& expected, const std::string& what)
{
    // Stops this helper before the loop could index past the shorter list. It does not end the
    // calling test, which goes on to its next check.
    ASSERT_EQ (pattern.hits.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (pattern.hits[i].first, expected[i].first, 1e-9) << what << " hit " << i;
        EXPECT_NEAR (pattern.hits[i].second, expected[i].second, 1e-9) << what << " hit " << i;
    }
}

/** A one-track file of 96 ticks per quarter note with the given events (ticks). */
juce::MidiFile fileOf (std::vector<juce::MidiMessage> events, short timeFormat = 96)
{
    juce::MidiMessageSequence track;
    for (auto& e : events)
        track.addEvent (e);
    // Links each note-on to its note-off, which has to happen after all the events are in.
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    // A negative time format replaces the 96 ticks per quarter note set above, since a MIDI file
    // holds just one of the two timings.
    if (timeFormat < 0)
        file.setSmpteTimeFormat (25, 40); // 1000 ticks a second
    file.addTrack (track);
    return file;
}

// Works on its own copy and returns it, so stamped events can be written inline in a list.
juce::MidiMessage at (juce::MidiMessage m, double time)
{
    m.setTimeStamp (time);
    return m;
}
} // namespace

TEST (ChopRhythms, TheBuiltInsComeInListOrderWithTheEmbeddedFileLast)
{
    const auto list = builtInRhythms();
    juce::StringArray names;
    for (const auto& r : list)
        names.add (r.name);

    EXPECT_EQ (names.joinIntoString (","), "Dotted 8th,Swing,Off-Beat,Tresillo,Clave,Trap,Waltz,Euclidean,ZettoRhythm");

    // Hits last 85 % of the distance to the next one: 0.75 * 0.85 = 0.6375, and 0.25 * 0.85 =
    // 0.2125, which ends at 0.9625.
    expectHits (list[0].pattern, { { 0, 0.6375 }, { 0.75, 0.9625 }, { 1, 1.6375 }, { 1.75, 1.9625 },
                                   { 2, 2.6375 }, { 2.75, 2.9625 }, { 3, 3.6375 }, { 3.75, 3.9625 } }, "Dotted 8th");
    EXPECT_EQ (list[6].pattern.lengthBeats, 3.0) << "Waltz";

    const auto zetto = zettoRhythmMidiData();
    EXPECT_EQ (zetto.getSize(), 101u);
    const auto& z = list[8].pattern;
    EXPECT_EQ (z.lengthBeats, 4.0);
    expectHits (z, { { 0, 0.25 }, { 0.625, 0.875 }, { 1, 1.25 }, { 1.625, 1.875 }, { 2, 2.25 },
                     { 2.625, 2.875 }, { 3, 3.25 }, { 3.3125, 3.5 }, { 3.625, 3.875 } }, "ZettoRhythm");

    // Its bytes are the file described: format 1, one track, 480 ticks, note 36 at 100, no tempo.
    juce::MemoryInputStream stream (zetto, false);
    juce::MidiFile file;
    int format = -1;
    ASSERT_TRUE (file.readFrom (stream, true, &format));
    EXPECT_EQ (format, 1);
    EXPECT_EQ (file.getNumTracks(), 1);
    EXPECT_EQ (file.getTimeFormat(), 480);
    for (const auto* e : *file.getTrack (0))
    {
        EXPECT_FALSE (e->message.isTempoMetaEvent());
        if (e->message.isNoteOn())
        {
            EXPECT_EQ (e->message.getNoteNumber(), 36);
            EXPECT_EQ (e->message.getVelocity(), 100);
        }
    }

    // Every hit of every built-in lies inside its pattern and they are sorted.
    for (const auto& r : list)
    {
        // Pairs compare by start first and by end on a tie. A hit may end exactly at the pattern's
        // length but must not be empty.
        EXPECT_TRUE (std::is_sorted (r.pattern.hits.begin(), r.pattern.hits.end())) << r.name;
        for (const auto& [s, e] : r.pattern.hits)
        {
            EXPECT_LT (s, e) << r.name;
            EXPECT_LE (e, r.pattern.lengthBeats) << r.name;
        }
    }
}

TEST (ChopRhythms, FilesWrittenElsewhereBecomeTheirClosedNotes)
{
    const auto bossa = readFixture ("Bossa.mid");
    expectHits (bossa, { { 0, 0.5 }, { 1.5, 2 } }, "90 BPM");
    EXPECT_EQ (bossa.lengthBeats, 4.0);

    // The length is a multiple of 4 beats that covers the last end: an end at 5 gives 8, while
    // Bossa's end at 2 gives 4.
    EXPECT_EQ (readFixture ("LongTail.midi").lengthBeats, 8.0) << "a last end at 5 beats";

    expectHits (readFixture ("Restrike.mid"), { { 0, 1 }, { 1, 1.5 } }, "struck again before its note-off");

    // 120 BPM, then 60 BPM from beat 2: the hits stay on their beats.
    expectHits (readFixture ("TempoChange.mid"), { { 0, 1 }, { 2, 3 }, { 3, 3.5 } }, "tempo change");

    EXPECT_TRUE (readFixture ("NoHits.mid").hits.empty()) << "a note never closed";
    // A pattern without hits still has the length of 4 beats, so the length alone does not tell
    // whether a file was usable.
    EXPECT_EQ (readFixture ("NoHits.mid").lengthBeats, 4.0);
    // Data that cannot be read gives an empty pattern, the same outcome as a file without closed
    // notes.
    EXPECT_TRUE (readFixture ("Broken.mid").hits.empty());
}

TEST (ChopRhythms, OnlySmpteFilesAreReadInSecondsAtTheFirstTempo)
{
    // 1000 ticks a second at 120 BPM (no tempo event): half a second is a beat.
    const auto smpte = fileOf ({ at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0),
                                 at (juce::MidiMessage::noteOff (1, 60), 500),
                                 at (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 1000),
                                 at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 1250) }, -25);
    // Tick 500 is 0.5 s, or 1 beat; 1000 is beat 2 and 1250 is beat 2.5. The second note starts on
    // channel 2 and is closed from channel 1, because notes are matched by number alone.
    expectHits (rhythmFromMidiSequence (smpte), { { 0, 1 }, { 2, 2.5 } }, "SMPTE, channels not told apart");

    // Velocity-0 note-ons close notes; a note-off with no open note is ignored.
    const auto ticks = fileOf ({ at (juce::MidiMessage::noteOff (1, 64), 0),
                                 at (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 96),
                                 at (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0), 144) });
    // At 96 ticks per quarter note, tick 96 is beat 1 and tick 144 is beat 1.5.
    expectHits (rhythmFromMidiSequence (ticks), { { 1, 1.5 } }, "ticks");
}

TEST (ChopRhythms, TheUserFolderIsReadFlatInPathOrder)
{
    // Must come before getRhythmsFolder, whose result is expected to lie inside this temporary
    // folder.
    TempUserFolder user;
    const auto folder = getRhythmsFolder();
    EXPECT_EQ (folder, user.configFolder().getChildFile ("Norvalento").getChildFile ("Rhythms"));

    EXPECT_TRUE (loadUserRhythms (folder).empty());
    EXPECT_TRUE (folder.isDirectory()) << "a missing folder is created";

    for (const char* name : { "Bossa.mid", "LongTail.midi", "Restrike.mid", "NoHits.mid", "Broken.mid" })
        ASSERT_TRUE (fixture (name).copyFileTo (folder.getChildFile (name)));

    // The lower-case name tests the sort order: "a" comes after "R" by character code, while an
    // order that ignored case would put it first.
    ASSERT_TRUE (fixture ("TempoChange.mid").copyFileTo (folder.getChildFile ("a-lower.mid")));
    ASSERT_TRUE (folder.getChildFile ("Nested").createDirectory());
    ASSERT_TRUE (fixture ("Bossa.mid").copyFileTo (folder.getChildFile ("Nested").getChildFile ("Deep.mid")));
    ASSERT_TRUE (folder.getChildFile ("Notes.txt").replaceWithText ("not a rhythm"));

    juce::StringArray names;
    for (const auto& r : loadUserRhythms (folder))
        names.add (r.name);

    EXPECT_EQ (names.joinIntoString (","), "Bossa,LongTail,Restrike,a-lower")
        << "case-sensitive path order; unreadable, hitless and nested files left out";
}
} // namespace nvtest
