// MIDI files are built byte by byte here (headers, variable-length deltas, running status) and
// read the way the importers read them, through readMpeJson, never through our own writer.

#include "io/MidiFileImport.h"

#include "io/MidiFileBytes.h"
#include "io/MpeJsonFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using nvtest::MidiTrackBytes;
using Points = std::vector<std::pair<double, double>>;

constexpr double kTolerance = 1.0e-9;

// Compares a curve point by point: times run from 0 at the note's start to 1 at its end. The
// handle checks make sure that imported points carry no curve shaping.
void expectPoints (const CurvePointList& actual, const Points& expected, const char* curve)
{
    SCOPED_TRACE (curve);
    // A size mismatch ends this helper only, not the calling test, and keeps the loop from
    // indexing past the shorter list.
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].time, expected[i].first, kTolerance) << "point " << i;
        EXPECT_NEAR (actual[i].value, expected[i].second, kTolerance) << "point " << i;
        EXPECT_EQ (actual[i].handleInX, 0.0);
        EXPECT_EQ (actual[i].handleOutY, 0.0);
        EXPECT_FALSE (actual[i].handlesBroken);
        EXPECT_FALSE (actual[i].isOrigin);
    }
}

/** The fields the import sets; everything else must stay at the Note default. */
void expectSameImportedNote (const Note& actual, const Note& expected)
{
    EXPECT_EQ (actual.noteNumber, expected.noteNumber);
    EXPECT_DOUBLE_EQ (actual.startBeat, expected.startBeat);
    EXPECT_DOUBLE_EQ (actual.lengthBeats, expected.lengthBeats);
    EXPECT_EQ (actual.velocity, expected.velocity);
    // Only the number of points is compared, so a test that cares about their values must also
    // call expectPoints.
    EXPECT_EQ (actual.pitchPoints.size(), expected.pitchPoints.size());
    EXPECT_EQ (actual.pressurePoints.size(), expected.pressurePoints.size());
    EXPECT_EQ (actual.slidePoints.size(), expected.slidePoints.size());
}

// Googletest builds a new fixture for each test, so each starts with its own folder and a count of
// zero. Tests describe tracks as bytes and go through read, which checks both ways into the
// importer on the way.
class MidiFileImport : public ::testing::Test
{
protected:
    /** Writes the bytes to a ".mid" file and reads it as Import does; the counts come from the
        same preparation, which readMpeJson must hand on unchanged. */
    MidiImportResult read (const juce::MemoryBlock& bytes)
    {
        // The counter gives each read in a test its own file name, take1.mid and then take2.mid,
        // so comparing two imports never reuses a file.
        const auto file = temp.file ("take" + juce::String (++fileCount) + ".mid");
        file.replaceWithData (bytes.getData(), bytes.getSize());

        auto result = importMidiFile (file);
        const auto notes = readMpeJson (file);
        EXPECT_EQ (notes.size(), result.notes.size());

        // The size check above does not stop on failure, so the loop is bounded by both lists.
        for (size_t i = 0; i < notes.size() && i < result.notes.size(); ++i)
            expectSameImportedNote (notes[i], result.notes[i]);

        return result;
    }

    MidiImportResult read (int ticksPerQuarter, const std::vector<MidiTrackBytes>& tracks)
    {
        return read (nvtest::midiFileBytes (ticksPerQuarter, tracks));
    }

    nvtest::TempFolder temp;
    int fileCount = 0;
};

//==================================================================================================
TEST_F (MidiFileImport, WorkedCaseGivesOneBentNoteOfTwoBeats)
{
    // The second bend uses running status.
    MidiTrackBytes track;
    // At 480 ticks per beat the note lasts 960 ticks, or two beats. The wheel moves a quarter of
    // the way through and returns to centre halfway.
    track.tempo (0, 500000)
        .at (0, { 0x90, 0x3C, 0x64 })
        .at (240, { 0xE0, 0x00, 0x60 })
        .at (480, { 0x00, 0x40 })
        .at (960, { 0x80, 0x3C, 0x40 });

    const auto result = read (480, { track });

    ASSERT_EQ (result.notes.size(), 1u);
    const auto& note = result.notes[0];
    EXPECT_EQ (note.noteNumber, 60);
    EXPECT_DOUBLE_EQ (note.startBeat, 0.0);
    EXPECT_DOUBLE_EQ (note.lengthBeats, 2.0);
    EXPECT_EQ (note.velocity, 100);
    EXPECT_EQ (note.releaseVelocity, 64);
    EXPECT_DOUBLE_EQ (note.microPitch, 0.0);
    // The bend 00 60 is 0x60 * 128 = 12288, which is 4096 above the centre of 8192, or half of
    // full travel; with a range of 2 that is 1 semitone. The first point is the wheel at rest when
    // the note starts, and the last holds the final value to the note's end.
    expectPoints (note.pitchPoints, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, "pitch");
    EXPECT_TRUE (note.pressurePoints.empty());
    EXPECT_TRUE (note.slidePoints.empty());
    EXPECT_TRUE (note.panPoints.empty());
    EXPECT_FALSE (note.pressureEdited || note.slideEdited || note.panEdited);
    EXPECT_EQ (result.bentNoteCount, 1);
    // One channel plays and names no range of its own, so the default of 2 applies.
    EXPECT_DOUBLE_EQ (result.bendRange, 2.0);
}

//==================================================================================================
struct ExpectedBend
{
    int noteNumber;
    Points pitch;  // empty: the note has no pitch curve
};

struct BendRangeCase
{
    const char* name;
    MidiTrackBytes track;
    std::vector<ExpectedBend> notes;  // in the order of their note-offs
    double bendRange;                 // the range of the last note made
};

TEST_F (MidiFileImport, BendRangeComesFromTheChannelsOwnDataEntryElseFromHowManyChannelsPlay)
{
    // All cases use the same half-travel bend at a quarter of the note, so the peak shows which
    // range was applied: 0.5 * 48 = 24, 0.5 * 12 = 6 and 0.5 * 2 = 1.
    const Points half24 { { 0.0, 0.0 }, { 0.25, 24.0 }, { 1.0, 24.0 } };
    const Points half12 { { 0.0, 0.0 }, { 0.25, 6.0 }, { 1.0, 6.0 } };
    const Points upAndBack { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } };

    std::vector<BendRangeCase> cases;

    // Status bytes 0x91 and 0x92 are channels 2 and 3. With two channels playing and no data
    // entry, the range is 48; the second note's channel never bends, so it gets no curve at all.
    cases.push_back ({ "member channels 2 and 3 default to 48",
                       MidiTrackBytes()
                           .at (0, { 0x91, 0x3C, 0x64 })
                           .at (0, { 0x92, 0x40, 0x64 })
                           .at (240, { 0xE1, 0x00, 0x60 })
                           .at (960, { 0x81, 0x3C, 0x40 })
                           .at (960, { 0x82, 0x40, 0x40 }),
                       { { 60, half24 }, { 64, {} } },
                       48.0 });

    // Controllers 101 and 100 set to 0 select the bend range, and controller 6 sets it to 12,
    // partly in running status. Channel 2 keeps the 48 used when several channels play, and since
    // its note closes last, 48 is the range reported.
    cases.push_back ({ "RPN 0 = 12 on channel 1 covers channel 1 only",
                       MidiTrackBytes()
                           .at (0, { 0xB0, 0x65, 0x00 })
                           .at (0, { 0x64, 0x00 })
                           .at (0, { 0x06, 0x0C })
                           .at (0, { 0x90, 0x3C, 0x64 })
                           .at (0, { 0x91, 0x40, 0x64 })
                           .at (240, { 0xE0, 0x00, 0x60 })
                           .at (240, { 0xE1, 0x00, 0x60 })
                           .at (960, { 0x80, 0x3C, 0x40 })
                           .at (960, { 0x81, 0x40, 0x40 }),
                       { { 60, half12 }, { 64, half24 } },
                       48.0 });

    // The range arrives at tick 1000, after the note closed at 960. Ranges therefore have to be
    // known before any note is made: applying them in passing would use the default of 2 and give
    // 1 semitone instead of 6.
    cases.push_back ({ "a data entry after the last note still covers its channel",
                       MidiTrackBytes()
                           .at (0, { 0x90, 0x3C, 0x64 })
                           .at (240, { 0xE0, 0x00, 0x60 })
                           .at (960, { 0x80, 0x3C, 0x40 })
                           .at (1000, { 0xB0, 0x65, 0x00 })
                           .at (1000, { 0xB0, 0x64, 0x00 })
                           .at (1000, { 0xB0, 0x06, 0x0C }),
                       { { 60, half12 } },
                       12.0 });

    // Three notes sound, but on one channel, so the default stays 2: channels are counted, not
    // notes. Each note gets its own copy of the channel's curve.
    cases.push_back ({ "a chord on one channel shares one bend curve",
                       MidiTrackBytes()
                           .at (0, { 0x90, 0x3C, 0x64 })
                           .at (0, { 0x40, 0x64 })
                           .at (0, { 0x43, 0x64 })
                           .at (240, { 0xE0, 0x00, 0x60 })
                           .at (480, { 0xE0, 0x00, 0x40 })
                           .at (960, { 0x80, 0x3C, 0x40 })
                           .at (960, { 0x80, 0x40, 0x40 })
                           .at (960, { 0x80, 0x43, 0x40 }),
                       { { 60, upAndBack }, { 64, upAndBack }, { 67, upAndBack } },
                       2.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = read (480, { c.track });

        ASSERT_EQ (result.notes.size(), c.notes.size());
        // The expected bent count is derived from the table: a note counts as bent exactly when
        // its expected curve is not empty.
        int bent = 0;

        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            EXPECT_EQ (result.notes[i].noteNumber, c.notes[i].noteNumber);
            expectPoints (result.notes[i].pitchPoints, c.notes[i].pitch, "pitch");
            bent += c.notes[i].pitch.empty() ? 0 : 1;
        }

        EXPECT_EQ (result.bentNoteCount, bent);
        EXPECT_DOUBLE_EQ (result.bendRange, c.bendRange);
    }
}

//==================================================================================================
TEST_F (MidiFileImport, OverlappingNotesOfOneKeyCloseLastInFirstOut)
{
    // One track's reader closes a repeated note-on itself, so the overlap spans two tracks on one
    // channel: the first note-off must end the newer note.
    MidiTrackBytes first, second;
    first.at (0, { 0x90, 0x3C, 0x64 }).at (1920, { 0x80, 0x3C, 0x40 });
    // The note-off at tick 960 must close the note begun at 480, leaving the older one to run to
    // 1920: lengths of 1 and 4 beats. Closing the oldest first would give 2 and 3 beats instead.
    // Notes are listed as they close, so the newer one comes first.
    second.at (480, { 0x90, 0x3C, 0x50 }).at (960, { 0x80, 0x3C, 0x40 });

    const auto result = read (480, { first, second });

    ASSERT_EQ (result.notes.size(), 2u);
    EXPECT_EQ (result.notes[0].velocity, 0x50);
    EXPECT_DOUBLE_EQ (result.notes[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[0].lengthBeats, 1.0);
    EXPECT_EQ (result.notes[1].velocity, 0x64);
    EXPECT_DOUBLE_EQ (result.notes[1].startBeat, 0.0);
    EXPECT_DOUBLE_EQ (result.notes[1].lengthBeats, 4.0);
}

TEST_F (MidiFileImport, UnpairedNoteOnsAndNoteOffsMakeNoNote)
{
    MidiTrackBytes track;
    track.at (0, { 0x80, 0x3E, 0x40 })  // a note-off without a note-on
        .at (0, { 0x90, 0x3C, 0x64 })   // a note-on never closed
        .at (480, { 0x90, 0x40, 0x64 })
        .at (960, { 0x90, 0x40, 0x00 });  // velocity 0 closes like a note-off

    const auto result = read (480, { track });

    // Of three keys only 0x40 has both ends. The stray note-off and the open note-on are dropped
    // without ending the import or disturbing the pair that follows.
    ASSERT_EQ (result.notes.size(), 1u);
    EXPECT_EQ (result.notes[0].noteNumber, 64);
    EXPECT_DOUBLE_EQ (result.notes[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[0].lengthBeats, 1.0);
}

TEST_F (MidiFileImport, FilesWithoutNotesInTimeGiveAnEmptyResult)
{
    MidiTrackBytes controllersOnly;
    // This track sends controllers, a bend and channel pressure, so it shows that expression data
    // without a note-on produces nothing.
    controllersOnly.tempo (0, 500000).at (0, { 0xB0, 0x65, 0x00 }).at (10, { 0xE0, 0x00, 0x60 }).at (20, { 0xD0, 0x40 });

    MidiTrackBytes oneNote;
    oneNote.at (0, { 0x90, 0x3C, 0x64 }).at (480, { 0x80, 0x3C, 0x40 });

    // 25 frames per second of 0 parts each: the reader's seconds come out as no number at all.
    constexpr int kSmpteWithoutSubframes = 0xE700;

    const std::vector<std::pair<const char*, juce::MemoryBlock>> files {
        { "no tracks", nvtest::midiFileBytes (480, {}) },
        { "no notes", nvtest::midiFileBytes (480, { controllersOnly }) },
        { "no placeable times", nvtest::midiFileBytes (kSmpteWithoutSubframes, { oneNote }) },
    };

    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        const auto result = read (bytes);
        EXPECT_TRUE (result.notes.empty());
        EXPECT_EQ (result.bentNoteCount, 0);
        // The range is 0 rather than a default of 2 or 48, because no note was made that could
        // have used one.
        EXPECT_DOUBLE_EQ (result.bendRange, 0.0);
    }
}

TEST_F (MidiFileImport, MetaEventsSysexAndProgramChangesHaveNoEffect)
{
    MidiTrackBytes plain;
    plain.at (0, { 0x90, 0x3C, 0x64 }).at (240, { 0xE0, 0x00, 0x60 }).at (960, { 0x80, 0x3C, 0x40 });

    MidiTrackBytes decorated;
    // The note-on, bend and note-off sit at the same ticks as in the plain track. Each channel
    // event carries its own status byte, because meta and system exclusive events cancel running
    // status.
    decorated.at (0, { 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd' })        // track name
        .at (0, { 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08 })          // 3/4
        .at (0, { 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7 })          // system exclusive
        .at (0, { 0xC0, 0x05 })                                        // program change
        .at (0, { 0x90, 0x3C, 0x64 })
        .at (100, { 0xFF, 0x01, 0x02, 'h', 'i' })
        .at (120, { 0xC0, 0x07 })
        .at (240, { 0xE0, 0x00, 0x60 })
        .at (500, { 0xF0, 0x03, 0x43, 0x10, 0xF7 })
        .at (960, { 0x80, 0x3C, 0x40 });

    const auto expected = read (480, { plain });
    const auto actual = read (480, { decorated });

    ASSERT_EQ (actual.notes.size(), 1u);
    ASSERT_EQ (expected.notes.size(), 1u);
    expectSameImportedNote (actual.notes[0], expected.notes[0]);

    // The note comparison above only counts points, so the plain track's curve is turned into
    // expected values and checked point by point.
    Points expectedPitch;
    for (const auto& p : expected.notes[0].pitchPoints)
        expectedPitch.emplace_back (p.time, p.value);

    expectPoints (actual.notes[0].pitchPoints, expectedPitch, "pitch");
    EXPECT_EQ (actual.bentNoteCount, expected.bentNoteCount);
    EXPECT_DOUBLE_EQ (actual.bendRange, expected.bendRange);
}

//==================================================================================================
TEST_F (MidiFileImport, BeatsUse120BpmWhenTheFirstTrackNamesNoPlayableTempo)
{
    // Where 120 bpm also sets the seconds, tick 480 falls at 0.5 s, which is beat 1. With 60 bpm
    // in track 2 it falls at 1 s, and two beats per second make that beat 2.
    struct Case
    {
        const char* name;
        MidiTrackBytes firstTrack;  // the note follows these events
        std::vector<MidiTrackBytes> laterTracks;
        double startBeat, lengthBeats;
    };

    // A tempo of 60 bpm in track 2 still sets the seconds (the note at 1 s, lasting 1 s), but
    // seconds become beats at 120 bpm.
    Case cases[] {
        { "tempo only in track 2", MidiTrackBytes(), { MidiTrackBytes().tempo (0, 1000000) }, 2.0, 2.0 },
        { "tempo of 0", MidiTrackBytes().tempo (0, 0), {}, 1.0, 1.0 },
        { "tempo event of two bytes", MidiTrackBytes().at (0, { 0xFF, 0x51, 0x02, 0x07, 0xA1 }), {}, 1.0, 1.0 },
        { "tempo of 0 in a long event", MidiTrackBytes().at (0, { 0xFF, 0x51, 0x06, 0, 0, 0, 0x07, 0xA1, 0x20 }), {}, 1.0, 1.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The note goes in after the case's own events because ticks must not go back: the track
        // writes unsigned differences, and a negative one would wrap to a huge delta. This changes
        // the case, hence the non-const loop.
        c.firstTrack.at (480, { 0x90, 0x3C, 0x64 }).at (960, { 0x80, 0x3C, 0x40 });
        std::vector<MidiTrackBytes> tracks { c.firstTrack };
        // The later tracks follow, so the case's own track stays first and is the one whose tempo
        // decides the beats.
        tracks.insert (tracks.end(), c.laterTracks.begin(), c.laterTracks.end());

        const auto result = read (480, tracks);

        ASSERT_EQ (result.notes.size(), 1u);
        EXPECT_DOUBLE_EQ (result.notes[0].startBeat, c.startBeat);
        EXPECT_DOUBLE_EQ (result.notes[0].lengthBeats, c.lengthBeats);
    }
}

//==================================================================================================
TEST_F (MidiFileImport, NoteOnAndOffAtOneTimeBecomeAQuarterBeatNote)
{
    // Built directly, note-on first, as a parsed file hands it on.
    juce::MidiMessageSequence track;
    // Time stamps here are in seconds, not ticks, so 1.0 s at 120 bpm is beat 2. This test skips
    // the file and the fixture's read to control the exact order of two events at one time.
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90).withTimeStamp (1.0));
    track.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (1.0));

    juce::MidiFile file;
    file.addTrack (track);

    const auto result = midiFileToNotes (file, 120.0);

    ASSERT_EQ (result.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (result.notes[0].startBeat, 2.0);
    EXPECT_DOUBLE_EQ (result.notes[0].lengthBeats, 0.25);
}

TEST_F (MidiFileImport, NoteOnAndOffAtOneTickInATrackAreAQuarterBeatNote)
{
    MidiTrackBytes alone;
    alone.at (480, { 0x90, 0x3C, 0x64 }).at (480, { 0x80, 0x3C, 0x40 });

    MidiTrackBytes followed;
    // The second hit on the same key shows that the first ends at its own tick. If its note-off
    // were missed, the first note would stay open until a later event of that key and disturb the
    // note at beat 2.
    followed.at (480, { 0x90, 0x3C, 0x64 }).at (480, { 0x80, 0x3C, 0x40 }).at (960, { 0x90, 0x3C, 0x50 }).at (1440, { 0x80, 0x3C, 0x40 });

    const auto hit = read (480, { alone });
    ASSERT_EQ (hit.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (hit.notes[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (hit.notes[0].lengthBeats, 0.25);

    const auto result = read (480, { followed });
    ASSERT_EQ (result.notes.size(), 2u);
    EXPECT_EQ (result.notes[0].velocity, 0x64);
    EXPECT_DOUBLE_EQ (result.notes[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (result.notes[0].lengthBeats, 0.25);
    EXPECT_EQ (result.notes[1].velocity, 0x50);
    EXPECT_DOUBLE_EQ (result.notes[1].startBeat, 2.0);
    EXPECT_DOUBLE_EQ (result.notes[1].lengthBeats, 1.0);
}

//==================================================================================================
TEST_F (MidiFileImport, PitchSamplesCloseToTheLastKeptPointAreThinnedButSetTheEndValue)
{
    // 1000 ticks per beat and a one-beat note: tick n is note time n / 1000. The range is 2, so a
    // wheel step of 41 moves 0.01 semitone and one of 123 moves 0.03.
    struct Case
    {
        const char* name;
        std::uint8_t lsb;
        Points expected;
    };

    // The high byte 0x60 gives 4096 above centre, and the low byte adds 41 or 123, both within its
    // 7 bits. The results are about 1.01 and 1.03 semitones, against 1.0 at the point kept before.
    const double small = 2.0 * (4096 + 41) / 8192.0;
    const double large = 2.0 * (4096 + 123) / 8192.0;

    // The dropped sample leaves no point at 0.503, yet the end point still takes its value of
    // about 1.01, not the 1.0 of the last kept point. A thinned sample must therefore still update
    // the current value.
    const Case cases[] {
        { "0.01 semitone 0.003 later is dropped", 41, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, small } } },
        { "0.03 semitone 0.003 later is kept", 123, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 0.503, large }, { 1.0, large } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MidiTrackBytes track;
        track.at (0, { 0x90, 0x3C, 0x64 })
            .at (500, { 0xE0, 0x00, 0x60 })
            .at (503, { 0xE0, c.lsb, 0x60 })
            .at (1000, { 0x80, 0x3C, 0x40 });

        const auto result = read (1000, { track });

        ASSERT_EQ (result.notes.size(), 1u);
        expectPoints (result.notes[0].pitchPoints, c.expected, "pitch");
    }
}

TEST_F (MidiFileImport, PressureAndSlideStartingMidNoteAreHeldFromTheStart)
{
    MidiTrackBytes track;
    track.at (0, { 0x90, 0x3C, 0x64 })
        .at (250, { 0xB0, 0x4A, 0x20 })  // controller 74
        .at (500, { 0xD0, 0x50 })
        .at (1000, { 0x80, 0x3C, 0x40 });

    const auto result = read (1000, { track });

    ASSERT_EQ (result.notes.size(), 1u);
    const auto& note = result.notes[0];
    const double pressure = 0x50 / 127.0;
    const double slide = 0x20 / 127.0;
    // No value is known before the first message, so that first value is carried back to time 0.
    // Starting from zero instead would import a rise that was never played. Pressure is 80 / 127,
    // about 0.63, and slide 32 / 127, about 0.25.
    expectPoints (note.pressurePoints, { { 0.0, pressure }, { 0.5, pressure }, { 1.0, pressure } }, "pressure");
    expectPoints (note.slidePoints, { { 0.0, slide }, { 0.25, slide }, { 1.0, slide } }, "slide");
    // The edited flags go with the curves that were made: pressure and slide are set, while pan,
    // which had no messages, stays unset.
    EXPECT_TRUE (note.pressureEdited);
    EXPECT_TRUE (note.slideEdited);
    EXPECT_FALSE (note.panEdited);
    EXPECT_TRUE (note.pitchPoints.empty());
    EXPECT_EQ (result.bentNoteCount, 0);
}

TEST_F (MidiFileImport, PolyPressureReachesOnlyTheNewestNoteOfItsKey)
{
    // Two C4s overlap on channel 1 (one per track) beside an E4; the poly pressure on C4 comes
    // while all three sound.
    MidiTrackBytes first, second;
    first.at (0, { 0x90, 0x3C, 0x64 }).at (0, { 0x90, 0x40, 0x64 }).at (4000, { 0x80, 0x3C, 0x40 }).at (4000, { 0x80, 0x40, 0x40 });
    // The newer C4 runs from tick 1000 to 3000, so the pressure at 2000 lands at its midpoint,
    // time 0.5. It closes before the other two notes, which makes it the first result.
    second.at (1000, { 0x90, 0x3C, 0x50 }).at (2000, { 0xA0, 0x3C, 0x64 }).at (3000, { 0x80, 0x3C, 0x40 });

    const auto result = read (1000, { first, second });

    ASSERT_EQ (result.notes.size(), 3u);
    const auto& newest = result.notes[0];
    // The velocity confirms that this is the newer C4, as the older one has the same note number;
    // without that, the checks below would say nothing.
    ASSERT_EQ (newest.velocity, 0x50);
    const double pressure = 0x64 / 127.0;
    expectPoints (newest.pressurePoints, { { 0.0, pressure }, { 0.5, pressure }, { 1.0, pressure } }, "pressure");
    EXPECT_TRUE (newest.pressureEdited);

    // The older C4 and the E4 both close at tick 4000. The loop expects the same of each, so their
    // order does not matter.
    for (size_t i = 1; i < result.notes.size(); ++i)
    {
        EXPECT_TRUE (result.notes[i].pressurePoints.empty()) << "note " << result.notes[i].noteNumber;
        EXPECT_FALSE (result.notes[i].pressureEdited);
    }
}
} // namespace
