#include "io/MidiExportTestSupport.h"
#include "io/SketchMidiExport.h"
#include "io/StandardMidiExport.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

using namespace nvtest;

namespace
{
constexpr int kPitchWheelOutputMode = 1;

Note withPitchPoints (Note note, CurvePointList points)
{
    note.pitchPoints = std::move (points);
    return note;
}

std::vector<std::string> noteEventsAt (const std::vector<SmfEvent>& track, int tick)
{
    std::vector<std::string> texts;

    for (const auto& e : eventsOfKind (track, { 0x80, 0x90 }))
        if (e.tick == tick)
            texts.push_back (hexText (e.bytes));

    return texts;
}
} // namespace

TEST (StandardMidiExportPitchWheel, SetsTheBendRangeAndCentresTheWheelBeforeTheFirstNote)
{
    auto inputs = inputsWith ({ plainNote (1, 60, 0.0, 1.0) });
    inputs.midiOutputMode = kPitchWheelOutputMode;
    inputs.monoBendRange = 12;

    std::vector<std::string> atZero;

    for (const auto& bytes : bytesAtTick (standardTrack (inputs), 0))
        atZero.push_back (hexText (bytes));

    EXPECT_EQ (atZero, (std::vector<std::string> { "FF 51 03 07 A1 20", "FF 58 04 04 02 01 60",
                                                   "B0 65 00", "B0 64 00", "B0 06 0C", "B0 26 00", "E0 00 40",
                                                   "90 3C 64" }));
}

TEST (StandardMidiExportPitchWheel, ARampFollowsTheCurveInChangingStepsAndEndsCentred)
{
    // 0 -> +2 semitones over four beats at range 12: 2 / 12 x 8192 = 1365 steps at most.
    auto inputs = inputsWith ({ withPitchPoints (plainNote (1, 60, 0.0, 4.0), { { 0.0, 0.0 }, { 1.0, 2.0 } }) });
    inputs.midiOutputMode = kPitchWheelOutputMode;
    inputs.monoBendRange = 12;

    const auto bends = eventsOfKind (standardTrack (inputs), { 0xE0 });
    ASSERT_GT (bends.size(), 40u);

    // The set-up's centred wheel at tick 0, the ramp, the closing centre at the note's end.
    EXPECT_EQ (bends.front().tick, 0);
    EXPECT_EQ (bendValueOf (bends.front()), 8192);
    EXPECT_EQ (bends.back().tick, 1920);
    EXPECT_EQ (hexText (bends.back().bytes), "E0 00 40");

    int previous = 8192;

    for (size_t i = 1; i + 1 < bends.size(); ++i)
    {
        SCOPED_TRACE (bends[i].tick);
        EXPECT_EQ (bends[i].tick % 24, 0);
        EXPECT_GT (bendValueOf (bends[i]), previous);  // sent only when it changes; never falls
        EXPECT_LE (bendValueOf (bends[i]), 9557);
        previous = bendValueOf (bends[i]);
    }

    EXPECT_GT (previous, 9500);
}

TEST (StandardMidiExportPitchWheel, TheWheelFollowsACurvedNoteOverAPlainOneThenTheLatestStart)
{
    // A plain note with micro-pitch from 0 to 4; a curved one (+1) from 0.98 to 1.98; a later
    // plain one (-1 micro) from 3.02 overlapping the first. Range 2: 1 semitone = 4096 steps. A
    // note that takes the lead moves the wheel at its own start tick; when a leader ends, the wheel
    // goes back at the first 0.05-beat sample after.
    auto first = plainNote (1, 60, 0.0, 4.0);
    first.microPitch = 0.5;
    auto curved = withPitchPoints (plainNote (2, 64, 0.98, 1.0), { { 0.0, 1.0 }, { 1.0, 1.0 } });
    auto later = plainNote (3, 67, 3.02, 0.98);
    later.microPitch = -1.0;

    auto inputs = inputsWith ({ first, curved, later });
    inputs.midiOutputMode = kPitchWheelOutputMode;
    inputs.monoBendRange = 2;

    std::vector<std::pair<int, int>> bends;

    for (const auto& e : eventsOfKind (standardTrack (inputs), { 0xE0 }))
        bends.emplace_back (e.tick, bendValueOf (e));

    EXPECT_EQ (bends, (std::vector<std::pair<int, int>> {
                          { 0, 8192 },          // set-up
                          { 0, 8192 + 2048 },   // the first note's micro-pitch
                          { 470, 8192 + 4096 }, // the curved note leads while it sounds
                          { 960, 8192 + 2048 },
                          { 1449, 8192 - 4096 },// the latest start leads
                          { 1920, 8192 } }));   // closing centre
}

TEST (StandardMidiExportMpeMode, ACurvedNoteBecomesAChainOfSemitonesJoinedAtTheFirstSampleThatRoundsUp)
{
    // Over two beats the curve climbs from 0 to +1 between note times 0.42 and 0.62, so it passes
    // +0.5 at beat 1.04; the first 0.05-beat sample beyond is beat 1.05 (tick 504).
    const auto note = withPitchPoints (plainNote (1, 60, 0.0, 2.0),
                                       { { 0.0, 0.0 }, { 0.42, 0.0 }, { 0.62, 1.0 }, { 1.0, 1.0 } });
    const auto notes = notesOf (standardTrack (inputsWith ({ note })));

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ ((std::vector<int> { notes[0].channel, notes[0].noteNumber, notes[0].onTick, notes[0].offTick }),
               (std::vector<int> { 1, 60, 0, 504 }));
    EXPECT_EQ ((std::vector<int> { notes[1].channel, notes[1].noteNumber, notes[1].onTick, notes[1].offTick }),
               (std::vector<int> { 1, 61, 504, 960 }));
    EXPECT_TRUE (eventsOfKind (standardTrack (inputsWith ({ note })), { 0xE0, 0xB0 }).empty());
}

TEST (StandardMidiExportMpeMode, PlainNotesKeepTheirNumberAndCurvesRoundMicroPitchIn)
{
    auto plain = plainNote (1, 200, 0.0, 1.0);   // clamped to 127
    plain.microPitch = 0.7;                      // nowhere to go on a shared channel
    plain.velocity = 0;                          // clamped to 1
    auto curved = withPitchPoints (plainNote (2, 60, 1.0, 0.5), { { 0.0, 0.2 }, { 1.0, 0.2 } });
    curved.microPitch = 0.4;                     // 0.6 rounds up to 61

    const auto notes = notesOf (standardTrack (inputsWith ({ plain, curved })));
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ ((std::vector<int> { notes[0].noteNumber, notes[0].velocity, notes[0].onTick, notes[0].offTick }),
               (std::vector<int> { 127, 1, 0, 480 }));
    EXPECT_EQ ((std::vector<int> { notes[1].noteNumber, notes[1].onTick, notes[1].offTick }),
               (std::vector<int> { 61, 480, 720 }));
}

TEST (StandardMidiExportMpeMode, ACurvedNoteShorterThanOneSampleIsStillExported)
{
    // 0.03 beat yields a single 0.05-beat sample: one note from its start to its end.
    const auto shortCurved = withPitchPoints (plainNote (1, 62, 1.0, 0.03), { { 0.0, 0.0 }, { 1.0, 3.0 } });
    const auto notes = notesOf (standardTrack (inputsWith ({ shortCurved })));

    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ ((std::vector<int> { notes[0].noteNumber, notes[0].onTick, notes[0].offTick }),
               (std::vector<int> { 62, 480, 494 }));
}

TEST (StandardMidiExport, TouchingSamePitchNotesStoredLateFirstGetANoteOffInsertedBeforeTheLaterNoteOn)
{
    // The later note (2..3) comes first in the store: at tick 960 its note-on is appended before
    // the earlier note's note-off, and pairing closes the earlier note just before it. That note's
    // own note-off would then close nothing and is dropped.
    for (int mode : { 0, kPitchWheelOutputMode })
    {
        SCOPED_TRACE (mode);
        auto inputs = inputsWith ({ plainNote (1, 60, 2.0, 1.0), plainNote (2, 60, 0.0, 2.0) });
        inputs.midiOutputMode = mode;
        const auto track = standardTrack (inputs);

        EXPECT_EQ (noteEventsAt (track, 960), (std::vector<std::string> { "80 3C 00", "90 3C 64" }));
        EXPECT_EQ (noteEventsAt (track, 1440), (std::vector<std::string> { "80 3C 00" }));
        EXPECT_EQ (notePairingFaults (track), std::vector<std::string>());
    }
}

TEST (StandardMidiExport, OverlappingNotesOfOneKeyRetriggerAndSoundUntilTheLastOneEnds)
{
    // Each row: two notes of key 60 on channel 1, and the notes the file then holds as
    // (on tick, off tick). A key struck again while it sounds is closed just before; a key never
    // gets a second note-off, and the later of the two ends closes it.
    const struct
    {
        double startA, lengthA, startB, lengthB;
        std::vector<std::pair<int, int>> notes;
    } cases[] = {
        { 0.0, 2.0, 1.0, 2.0, { { 0, 480 }, { 480, 1440 } } },   // B starts inside A and outlasts it
        { 0.0, 4.0, 1.0, 1.0, { { 0, 480 }, { 480, 1920 } } },   // B lies inside A
        { 1.0, 1.0, 1.0, 2.0, { { 480, 480 }, { 480, 1440 } } }, // both start together
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startB);
        const auto track = standardTrack (inputsWith ({ plainNote (1, 60, c.startA, c.lengthA),
                                                        plainNote (2, 60, c.startB, c.lengthB) }));
        std::vector<std::pair<int, int>> found;

        for (const auto& note : notesOf (track))
            found.emplace_back (note.onTick, note.offTick);

        EXPECT_EQ (found, c.notes);
        EXPECT_EQ (notePairingFaults (track), std::vector<std::string>());
    }
}

TEST (StandardMidiExport, GhostedNotesAreLeftOutAndAGhostOnlySketchHoldsTheSetUpOnly)
{
    auto ghost = plainNote (1, 60, 0.0, 1.0);
    ghost.ghosted = true;

    for (int mode : { 0, kPitchWheelOutputMode })
    {
        SCOPED_TRACE (mode);
        auto inputs = inputsWith ({ ghost, plainNote (2, 64, 1.0, 1.0) });
        inputs.midiOutputMode = mode;

        const auto notes = notesOf (standardTrack (inputs));
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].noteNumber, 64);

        inputs.notes = { ghost };
        const auto track = standardTrack (inputs);
        EXPECT_TRUE (eventsOfKind (track, { 0x80, 0x90 }).empty());

        for (const auto& e : track)
            EXPECT_EQ (e.tick, 0);
    }
}

TEST (StandardMidiExport, AChoppedNoteIsExportedAsItsSlices)
{
    // Four beats chopped over 0.25..0.75 at slice positions 0, 0.5, 1 with a gap of 0.1: a head,
    // two slices shortened by a tenth, a tail.
    NoteStore store;
    Note chopped = plainNote (0, 60, 0.0, 4.0);
    chopped.hasChop = true;
    chopped.chop.mode = 0;
    chopped.chop.rangeStart = 0.25;
    chopped.chop.rangeEnd = 0.75;
    chopped.chop.slicePositions = { 0.0, 0.5, 1.0 };
    chopped.chop.gap = 0.1;
    store.addNoteWithData (chopped);

    const auto inputs = SketchMidiExport::gatherInputs (&store, nullptr, {});
    ASSERT_TRUE (inputs.has_value());

    std::vector<std::pair<int, int>> onAndLength;

    for (const auto& n : notesOf (standardTrack (*inputs)))
        onAndLength.emplace_back (n.onTick, n.offTick - n.onTick);

    EXPECT_EQ (onAndLength, (std::vector<std::pair<int, int>> { { 0, 480 }, { 480, 432 }, { 960, 432 }, { 1440, 480 } }));
}
