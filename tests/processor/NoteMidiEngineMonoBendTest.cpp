#include "processor/NoteMidiEngineTestRig.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
struct MonoBendRig : EngineRig
{
    MonoBendRig() { engine.setOutputMode (NoteMidiEngine::kMonoBendMode); }
};

MidiRow bendRow (int sample, int value) { return row (sample, { 0xE0, value & 0x7F, (value >> 7) & 0x7F }); }
} // namespace

TEST (NoteMidiEngineMonoBend, FirstBlockAfterSwitchingTheMode)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 4.0) };
    rig.render (0);   // MPE: the note sounds on channel 2

    rig.engine.setOutputMode (NoteMidiEngine::kMonoBendMode);

    const std::vector<MidiRow> expected {
        row (0, { 0xB0, 123, 0 }),                           // MonoBend voices off (none sounded)
        row (0, { 0x81, 60, 0 }),                            // MPE voices off
        row (0, { 0xB0, 101, 0 }), row (0, { 0xB0, 100, 0 }), row (0, { 0xB0, 6, 12 }), row (0, { 0xB0, 38, 0 }),
        row (0, { 0xE0, 0x00, 0x40 }),                       // set-up: bend range 12, centre
        row (0, { 0xB0, 123, 0 }),                           // resync
        row (0, { 0xE0, 0x00, 0x40 }),                       // the leader's bend
        row (1, { 0x90, 60, 100 }),
    };
    EXPECT_EQ (rig.render (1), expected);
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 1);
}

TEST (NoteMidiEngineMonoBend, StruckNoteGlidesTheSharedBendToItsStartPitch)
{
    MonoBendRig rig;
    rig.render (0);

    // +2 semitones at range 12: target 9557, 1365 steps away; struck at sample 40
    auto note = makeNote (1, beatAt (1, 40), 1.0);
    note.microPitch = 2.0;
    rig.notes = { note };

    const std::vector<MidiRow> expected {
        bendRow (31, 8343), bendRow (32, 8495), bendRow (33, 8647), bendRow (34, 8798),
        bendRow (35, 8950), bendRow (36, 9102), bendRow (37, 9253), bendRow (38, 9405),
        bendRow (39, 9557), row (40, { 0x90, 60, 100 }),
    };
    EXPECT_EQ (rig.render (1), expected);

    // a small move (at most 85 steps) jumps without a glide
    auto near = makeNote (2, beatAt (2, 40), 1.0, 64);
    near.microPitch = 2.1;   // 9625, 68 steps above
    rig.notes.push_back (near);
    EXPECT_EQ (rig.render (2), (std::vector<MidiRow> { bendRow (39, 9625), row (40, { 0x90, 64, 100 }) }));
}

TEST (NoteMidiEngineMonoBend, NoteOffGoesInsideTheBlockAtTheNotesEnd)
{
    MonoBendRig rig;
    auto note = makeNote (1, 0.0, beatAt (1, 100));
    note.releaseVelocity = 30;
    rig.notes = { note };
    rig.render (0);

    EXPECT_EQ (rig.render (1), (std::vector<MidiRow> { row (100, { 0x80, 60, 30 }) }));
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 0);

    // a note ending exactly at a block's end goes off at sample 0 of the next block
    rig.notes = { makeNote (2, beatAt (2), beatAt (1)) };
    EXPECT_EQ (only (rig.render (2), { 0x80, 0x90 }), (std::vector<MidiRow> { row (1, { 0x90, 60, 100 }) }));
    EXPECT_EQ (rig.render (3), (std::vector<MidiRow> { row (0, { 0x80, 60, 64 }) }));
}

TEST (NoteMidiEngineMonoBend, SharedBendFollowsTheLeaderWithPitchPoints)
{
    MonoBendRig rig;
    auto bent = makeNote (1, 0.0, 4.0, 60);
    bent.pitchPoints = line (1.0, 1.0);   // +1 semitone: 8874
    rig.notes = { bent };
    rig.render (0);
    rig.render (1);

    // A plain note struck later moves the shared bend to its own start (with a glide), but the
    // leader is the note with pitch points: the next step after that strike brings its bend back.
    rig.notes.push_back (makeNote (2, beatAt (2, 200), 4.0, 67));
    const auto rows = rig.render (2);
    const auto bends = only (rows, { 0xE0 });

    ASSERT_FALSE (bends.empty());
    EXPECT_EQ (bends[bends.size() - 2], bendRow (199, 8192));
    EXPECT_EQ (bends.back(), bendRow (224, 8874));
    EXPECT_EQ (only (rows, { 0x90 }), (std::vector<MidiRow> { row (200, { 0x90, 67, 100 }) }));

    // with pitch curves on both, the later start leads
    auto bentLater = makeNote (3, beatAt (3, 0), 4.0, 72);
    bentLater.pitchPoints = line (-1.0, -1.0);   // 7510
    rig.notes.push_back (bentLater);
    EXPECT_EQ (only (rig.render (3), { 0xE0 }), (std::vector<MidiRow> { bendRow (0, 7510) }));
}

TEST (NoteMidiEngineMonoBend, LeaderUpdatesSendPressureSlideAndPanOnlyWhenEdited)
{
    MonoBendRig rig;
    auto note = makeNote (1, 0.0, 1.0 / 16.0);
    note.pitchPoints = line (0.0, 12.0);
    note.pressurePoints = line (0.0, 1.0);
    note.slidePoints = line (1.0, 0.0);
    note.pressureEdited = note.slideEdited = true;
    rig.notes = { note };
    rig.render (0);

    const auto rows = rig.render (1);
    ASSERT_EQ (rows.size(), 16u * 3u);
    // halfway: +6 semitones is 12288 at range 12; pressure and slide truncate 63.5 to 63
    EXPECT_EQ (std::vector<MidiRow> (rows.begin(), rows.begin() + 3),
               (std::vector<MidiRow> { bendRow (0, 12288), row (0, { 0xD0, 63 }), row (0, { 0xB0, 74, 63 }) }));

    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].sample, (int) (i / 3) * 32) << rows[i];
}

TEST (NoteMidiEngineMonoBend, ResentSetUpBringsTheLeadersBendBack)
{
    MonoBendRig rig;
    auto note = makeNote (1, 0.0, 4.0);
    note.microPitch = 1.0;   // 8874 at range 12
    rig.notes = { note };
    rig.render (0);

    // any range change re-sends the set-up, whose bend centre the synth then holds
    rig.engine.setPitchBendRange (24);
    const std::vector<MidiRow> expected {
        row (0, { 0xB0, 101, 0 }), row (0, { 0xB0, 100, 0 }), row (0, { 0xB0, 6, 12 }), row (0, { 0xB0, 38, 0 }),
        row (0, { 0xE0, 0x00, 0x40 }), bendRow (0, 8874),
    };
    EXPECT_EQ (rig.render (1), expected);
}

TEST (NoteMidiEngineMonoBend, StopSendsNoteOffsAndAllNotesOffOnce)
{
    MonoBendRig rig;
    rig.notes = { makeNote (1, 0.0, 4.0) };
    rig.render (0);

    EXPECT_EQ (rig.stop(), (std::vector<MidiRow> { row (0, { 0x80, 60, 0 }), row (0, { 0xB0, 123, 0 }) }));
    EXPECT_TRUE (rig.stop().empty());
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 0);
}

TEST (NoteMidiEngineMonoBend, SeventeenthNoteStealsTheEarliestStart)
{
    MonoBendRig rig;

    for (int k = 0; k < 16; ++k)
        rig.notes.push_back (makeNote (k + 1, beatAt (k), 8.0, 40 + k));

    for (int b = 0; b < 16; ++b)
        rig.render (b);

    ASSERT_EQ (rig.engine.getActiveVoiceCount(), 16);
    rig.notes.push_back (makeNote (17, beatAt (16, 100), 8.0, 90));

    EXPECT_EQ (only (rig.render (16), { 0x80, 0x90 }),
               (std::vector<MidiRow> { row (100, { 0x80, 40, 0 }), row (100, { 0x90, 90, 100 }) }));
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 16);
}
