/*
 * Plays notes through the engine block by block, mostly in MPE mode, and compares the MIDI rows
 * that come out by sample, bytes and order. A test fills rig.notes, renders consecutive block
 * numbers and checks the returned rows. Voices, the round-robin position and the last sent values
 * live on in the engine between those calls, so their order matters. The set-up goes out with the
 * first block, so tests expect it there, filter it out, or render it away before adding notes. A
 * beat is 32 blocks of 512 samples, which turns note lengths into the block numbers used below.
 */
#include "processor/NoteMidiEngineTestRig.h"

#include "model/PlaybackExpansion.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace enginetest;

namespace
{
// Takes the first list by value so it can grow and be returned; the second list is only read.
std::vector<MidiRow> concat (std::vector<MidiRow> a, const std::vector<MidiRow>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** The expression and note-on of a plain default note (note 60, velocity 100) on a channel. */
std::vector<MidiRow> plainVoiceRows (int channel, int expressionSample, int noteOnSample, int noteNumber = 60)
{
    // The low four bits of a status byte hold the channel counted from 0, so channel 2 gives 0xE1,
    // 0xD1, 0xB1 and 0x91.
    const int c = channel - 1;
    // Rows are compared in order, so this list also fixes the order bend, pressure, slide, pan,
    // note-on. The bend bytes 0x00, 0x40 are the centre: 64 * 128 = 8192.
    return { row (expressionSample, { 0xE0 + c, 0x00, 0x40 }), row (expressionSample, { 0xD0 + c, 127 }),
             row (expressionSample, { 0xB0 + c, 74, 63 }), row (expressionSample, { 0xB0 + c, 10, 63 }),
             row (noteOnSample, { 0x90 + c, noteNumber, 100 }) };
}

// Pitch bend sends its low seven bits first, so bytes 0x00, 0x48 give 72 * 128 = 9216. The row
// must be a three-byte bend message, which callers ensure by filtering on 0xE0.
int bendValue (const MidiRow& r) { return r.bytes[1] | (r.bytes[2] << 7); }
} // namespace

// The note lasts one beat, so it covers blocks 0 to 31 and its end falls exactly on the start of
// block 32. An end on a block boundary belongs to the later block, at sample 0.
TEST (NoteMidiEngineMpe, FirstBlockSendsZoneSetupThenVoiceAndEndsAtFirstBlockAfterTheNote)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 1.0) };

    const auto expected = concat (mpeSetupRows (48, 0), plainVoiceRows (2, 0, 1));
    // Other tests rely on this count: the same-block steal test cuts off the first 95 rows, and
    // the stage overflow test adds 95 to its expected total.
    ASSERT_EQ (mpeSetupRows (48, 0).size(), 95u);
    EXPECT_EQ (rig.render (0), expected);
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 1);

    // Nothing moves on an untouched note; the note-off waits for the block that starts at its end.
    for (int b = 1; b < 32; ++b)
        ASSERT_TRUE (rig.render (b).empty()) << "block " << b;

    // Pressure drops to 0 before the note-off, while the channel still belongs to the voice. The
    // last byte is the note's release velocity, 64 for a default note.
    const std::vector<MidiRow> noteOff { row (0, { 0xD1, 0 }), row (0, { 0x81, 60, 64 }) };
    EXPECT_EQ (rig.render (32), noteOff);
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 0);
}

// The channel's bend and controllers have to be in place when the note is struck, or its attack
// would sound with the values left from before. A start at sample 40 therefore puts the expression
// at 39. A note already due at sample 0 has no earlier sample, so there the expression stays at 0
// and the note-on moves to 1.
TEST (NoteMidiEngineMpe, NoteInsideBlockSendsExpressionOneSampleBeforeItsNoteOn)
{
    EngineRig rig;
    rig.render (0);   // set-up
    rig.notes = { makeNote (1, beatAt (1, 40), 1.0) };

    EXPECT_EQ (rig.render (1), plainVoiceRows (2, 39, 40));
}

TEST (NoteMidiEngineMpe, BendMathsOfBothModesRoundDifferentlyAndClamp)
{
    // With both ranges at 12 semitones: 0.3 of the range is 2457.6 bend steps; ties show the
    // MPE path's round-half-even against the MonoBend path's truncation.
    struct Case { double semitones; int mpe; int mono; };
    // Truncation goes towards zero, so below the centre it lands higher than rounding: -3.6
    // semitones is -2457.6 steps, giving 8192 - 2457 = 5735 for MonoBend but 8192 - 2458 = 5734
    // for MPE. 20 semitones would reach about 21845 and is held at 16383, the top of the 14-bit
    // range.
    const Case cases[] = {
        { 0.0, 8192, 8192 },
        { 3.6, 10650, 10649 },
        { -3.6, 5734, 5735 },
        { 12.0 * 2.5 / 8192.0, 8194, 8194 },
        { 12.0 * 3.5 / 8192.0, 8196, 8195 },
        { -12.0 * 3.5 / 8192.0, 8188, 8189 },
        { 20.0, 16383, 16383 },
        { -20.0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        for (const bool monoBend : { false, true })
        {
            EngineRig rig;
            // Both ranges are set to the same width so that a case differs between the modes only
            // by rounding; the MPE range is otherwise 48.
            rig.engine.setPitchBendRange (12);
            rig.engine.setMonoBendRange (12);
            rig.engine.setOutputMode (monoBend ? NoteMidiEngine::kMonoBendMode : 0);
            auto note = makeNote (1, 0.0, 1.0);
            note.microPitch = c.semitones;
            rig.notes = { note };

            const auto bends = only (rig.render (0), { 0xE0 });
            ASSERT_FALSE (bends.empty());
            // the voice's bend (MPE: channel 2; MonoBend: the leader's bend after the set-up)
            const auto& voiceBend = monoBend ? bends.back() : bends.at (1);
            // Set-up bends come first in both modes, so the channel check proves that the row
            // picked is the voice's own and not the one at index 0.
            EXPECT_EQ (voiceBend.channel(), monoBend ? 1 : 2);
            EXPECT_EQ (bendValue (voiceBend), monoBend ? c.mono : c.mpe)
                << (monoBend ? "MonoBend " : "MPE ") << c.semitones << " semitones";
        }
    }
}

// Without the clamp, 60 semitones at range 48 would be 8192 + 10240 = 18432, which cut to 14 bits
// wraps round to 2048, a bend far below the centre. Both the note-on and the update steps need the
// limit.
TEST (NoteMidiEngineMpe, UpdateStepsClampThePitchToTheBendRange)
{
    EngineRig rig;
    auto note = makeNote (1, 0.0, 1.0);
    note.pitchPoints = line (60.0, 60.0);   // beyond the 48-semitone range
    rig.notes = { note };
    rig.render (0);

    // the note-on bend is already at the top; no later step wraps or moves it
    EXPECT_TRUE (only (rig.render (1), { 0xE0 }).empty());

    note.pitchPoints = line (-60.0, -60.0);
    // The edited copy keeps id 1, so the engine takes it as a change to the sounding voice: the
    // expected rows hold a bend but no note-off or new strike. The bottom value goes out once, at
    // the first step, because later steps find it unchanged.
    rig.notes = { note };
    const std::vector<MidiRow> bottom { row (0, { 0xE1, 0x00, 0x00 }) };
    EXPECT_EQ (rig.render (2), bottom);
}

// The notes do not overlap, so channel 2 is free again before the second one starts. The engine
// still moves on to the next channel, which leaves a released note's tail alone on its old
// channel.
TEST (NoteMidiEngineMpe, ChannelsAreHandedOutRoundRobin)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 0.25), makeNote (2, 0.5, 0.25), makeNote (3, 1.0, 0.25) };

    std::vector<int> channels;

    // 40 blocks are 1.25 beats, enough to reach the last strike at beat 1.
    for (int b = 0; b < 40; ++b)
        for (const auto& r : only (rig.render (b), { 0x90 }))
            channels.push_back (r.channel());

    EXPECT_EQ (channels, (std::vector<int> { 2, 3, 4 }));
}

// MPE notes use channels 2 to 15, so 14 voices fill them. The notes start one block apart and last
// 128 blocks, so none has ended by block 14 and the first one, on channel 2, is plainly the
// earliest.
TEST (NoteMidiEngineMpe, FifteenthNoteStealsTheEarliestStartedChannel)
{
    EngineRig rig;

    for (int k = 0; k < 14; ++k)
        rig.notes.push_back (makeNote (k + 1, beatAt (k), 4.0, 60 + k));

    for (int b = 0; b < 14; ++b)
        rig.render (b);

    ASSERT_EQ (rig.engine.getActiveVoiceCount(), 14);

    rig.notes.push_back (makeNote (15, beatAt (14, 100), 4.0, 80));

    // The stolen voice on channel 2 is centred, released and ended; the new voice's own
    // expression follows that reset so it is not lost, then its note-on.
    const std::vector<MidiRow> expected {
        row (100, { 0xE1, 0x00, 0x40 }), row (100, { 0xD1, 0 }), row (100, { 0x81, 60, 0 }),
        row (100, { 0xE1, 0x00, 0x40 }), row (100, { 0xD1, 127 }), row (100, { 0xB1, 74, 63 }),
        row (100, { 0xB1, 10, 63 }), row (100, { 0x91, 80, 100 }),
    };
    EXPECT_EQ (rig.render (14), expected);
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 14);
}

// The reset must sit at sample 1, after the first note's strike there. At sample 0 its note-off
// would come before the note-on it is meant to end, and that note would hang.
TEST (NoteMidiEngineMpe, StealOfAVoiceStruckInTheSameBlockFollowsItsNoteOn)
{
    // 15 notes under the play position at the first block: the 15th steals channel 2 from a
    // voice whose note-on (sample 1) is in this very block.
    EngineRig rig;

    for (int k = 0; k < 15; ++k)
        rig.notes.push_back (makeNote (k + 1, 0.0, 4.0, 60 + k));

    auto channel2 = rig.render (0);
    // The set-up also addresses channel 2, so its 95 rows have to go before the filter by channel,
    // which could not tell them from the voice's rows.
    channel2.erase (channel2.begin(), channel2.begin() + 95);
    channel2.erase (std::remove_if (channel2.begin(), channel2.end(), [] (const MidiRow& r) { return r.channel() != 2; }),
                    channel2.end());

    // Four events share sample 1 in sequence: strike, reset, new expression, new strike. Only the
    // order in which they were added keeps them apart. The thief is the 15th note, numbered 60 +
    // 14 = 74.
    const std::vector<MidiRow> expected {
        row (0, { 0xE1, 0x00, 0x40 }), row (0, { 0xD1, 127 }), row (0, { 0xB1, 74, 63 }), row (0, { 0xB1, 10, 63 }),
        row (1, { 0x91, 60, 100 }),
        row (1, { 0xE1, 0x00, 0x40 }), row (1, { 0xD1, 0 }), row (1, { 0x81, 60, 0 }),
        row (1, { 0xE1, 0x00, 0x40 }), row (1, { 0xD1, 127 }), row (1, { 0xB1, 74, 63 }), row (1, { 0xB1, 10, 63 }),
        row (1, { 0x91, 74, 100 }),
    };
    EXPECT_EQ (channel2, expected);
}

TEST (NoteMidiEngineMpe, UpdateStepsFollowTheGridInBendPressureSlidePanOrder)
{
    // The note spans two blocks, so block 1 begins halfway along its curves. Bend moves 12
    // semitones and the others their full width, which makes a new value due at each 32-sample
    // step.
    auto movingNote = []
    {
        auto note = makeNote (1, 0.0, 1.0 / 16.0);   // 1024 samples: every curve moves at every step
        note.pitchPoints = line (0.0, 12.0);
        note.pressurePoints = line (0.0, 1.0);
        note.slidePoints = line (1.0, 0.0);
        note.panPoints = line (0.0, 1.0);
        note.pressureEdited = note.slideEdited = note.panEdited = true;
        return note;
    };

    {
        EngineRig rig;
        rig.notes = { movingNote() };
        rig.render (0);
        const auto rows = rig.render (1);

        // A 512-sample block has 16 steps of 32 samples, with four messages at each. A smaller
        // count would mean that a changed value was skipped.
        ASSERT_EQ (rows.size(), 16u * 4u);

        for (size_t i = 0; i < rows.size(); ++i)
        {
            // The index divided by four gives the step, and the remainder gives the place in the
            // bend, pressure, slide, pan order.
            const int step = (int) i / 4;
            EXPECT_EQ (rows[i].sample, step * 32) << rows[i];
            EXPECT_EQ (rows[i].channel(), 2);
            const int kind = (int) i % 4;
            EXPECT_EQ (rows[i].status(), kind == 0 ? 0xE0 : kind == 1 ? 0xD0 : 0xB0) << rows[i];

            if (kind >= 2)
            {
                // Slide and pan are both controller messages with the same status, so only the
                // controller number, 74 or 10, shows their order.
                EXPECT_EQ (rows[i].bytes[1], kind == 2 ? 74 : 10) << rows[i];
            }
        }

        // at the first step the note is halfway: +6 semitones, pressure 63.5 rounds to 64,
        // slide 63.5 rounds to 64, pan truncates to 63
        const std::vector<MidiRow> firstStep { row (0, { 0xE1, 0x00, 0x48 }), row (0, { 0xD1, 64 }),
                                               row (0, { 0xB1, 74, 64 }), row (0, { 0xB1, 10, 63 }) };
        // At range 48, +6 semitones is an eighth of 8192, so the bend is 8192 + 1024 = 9216, sent
        // as 0x00, 0x48.
        EXPECT_EQ (std::vector<MidiRow> (rows.begin(), rows.begin() + 4), firstStep);
    }

    {
        // 100 samples: four steps 25 apart; the step at sample 0 waits for the note-on at 1
        EngineRig rig;
        rig.notes = { movingNote() };
        std::vector<int> bendSamples;

        // The bend at sample 0 comes from the note-on expression, not from an update step. The
        // channel test drops the bend that belongs to the set-up.
        for (const auto& r : only (rig.renderAt (0.0, 100), { 0xE0 }))
            if (r.channel() == 2)
                bendSamples.push_back (r.sample);

        EXPECT_EQ (bendSamples, (std::vector<int> { 0, 25, 50, 75 }));
    }
}

// A resting 0.5 is 63.5 on the 7-bit scale. The note-on expression truncates it to 63 and the
// update steps round it to 64, so one extra message goes out at sample 32, the first step after
// the strike at sample 1. Later steps find 64 already sent and stay silent.
TEST (NoteMidiEngineMpe, EditedSlideAtRestGoesFrom63AtTheNoteOnTo64AtTheFirstStep)
{
    EngineRig rig;
    auto note = makeNote (1, 0.0, 1.0);
    note.slidePoints = line (0.5, 0.5);
    note.slideEdited = true;
    rig.notes = { note };

    const auto slides = only (rig.render (0), { 0xB0 });
    const std::vector<MidiRow> expected { row (0, { 0xB1, 74, 63 }), row (32, { 0xB1, 74, 64 }) };
    std::vector<MidiRow> channel2Slides;

    // The set-up and the pan also send controller messages, so both the channel and the controller
    // number are needed to single out the slide.
    for (const auto& r : slides)
        if (r.channel() == 2 && r.bytes[1] == 74)
            channel2Slides.push_back (r);

    EXPECT_EQ (channel2Slides, expected);
}

TEST (NoteMidiEngineMpe, SettersClampAndOnlyAChangeResendsTheSetUp)
{
    {
        NoteMidiEngine engine;
        struct Case { int input; double stored; };
        // The setters return the value they stored, which is the input held to 1 to 96: 0 and -7
        // become 1, and 200 becomes 96.
        for (const auto c : { Case { 0, 1.0 }, Case { 200, 96.0 }, Case { -7, 1.0 }, Case { 24, 24.0 }, Case { 96, 96.0 } })
        {
            EXPECT_EQ (engine.setPitchBendRange (c.input), c.stored);
            EXPECT_EQ (engine.getPitchBendRange(), c.stored);
            EXPECT_EQ (engine.setMonoBendRange (c.input), c.stored);
        }
    }

    EngineRig rig;
    EXPECT_EQ (rig.render (0), mpeSetupRows (48, 0));
    EXPECT_TRUE (rig.render (1).empty());

    // These calls leave the effective set-up as it was, so block 2 must stay empty; sending it
    // again would interrupt playback with needless range messages.
    rig.engine.setPitchBendRange (48);
    rig.engine.setManagerBendRange (2);
    rig.engine.setManagerWheelEnabled (false);
    EXPECT_TRUE (rig.render (2).empty());

    rig.engine.setPitchBendRange (24);
    EXPECT_EQ (rig.render (3), mpeSetupRows (24, 0));

    // While the wheel is off, the set-up gives the manager channel a range of 0. Turning it on
    // brings in the stored range of 2, so the set-up changes and goes out again.
    rig.engine.setManagerWheelEnabled (true);
    EXPECT_EQ (rig.render (4), mpeSetupRows (24, 2));

    rig.engine.setManagerBendRange (200);
    EXPECT_EQ (rig.render (5), mpeSetupRows (24, 96));
}

// The note-off here has velocity 0 and no pressure reset, unlike a normal end. The note is still
// under the play position, so the next block strikes it again after the bend ranges are restored.
TEST (NoteMidiEngineMpe, AllNotesOffSendsTheBendRangesAgainButNotTheConfiguration)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 4.0) };
    rig.render (0);

    rig.midi.clear();
    rig.engine.allNotesOff (rig.midi);
    EXPECT_EQ (rowsOf (rig.midi), (std::vector<MidiRow> { row (0, { 0x81, 60, 0 }) }));
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 0);

    std::vector<MidiRow> expected;
    // Channel 1 gets 0 because the manager wheel is off; the 14 note channels get the default
    // range of 48.
    appendBendRangeRpn (expected, 1, 0);
    for (int channel = 2; channel <= 15; ++channel)
        appendBendRangeRpn (expected, channel, 48);
    expected = concat (expected, plainVoiceRows (2, 0, 1));
    // the round robin starts over after a reset
    EXPECT_EQ (rig.render (1), expected);
}

TEST (NoteMidiEngineMpe, JumpsResyncAndAStopReleasesOnce)
{
    struct Case { const char* name; double startBeat; bool resyncMpe; bool resyncMonoBend; };
    const double next = beatAt (2);
    const Case cases[] = {
        { "continuous", next, false, false },
        { "back less than half a block", next - kBlockBeats / 4.0, false, false },
        { "back more than half a block", next - kBlockBeats, true, false },
        { "gap of 0.05 beat", next + 0.05, false, false },
        { "gap of 0.2 beat", next + 0.2, true, true },
        { "back 0.2 beat", next - 0.2, true, true },
    };

    for (const auto& c : cases)
    {
        for (const bool monoBend : { false, true })
        {
            EngineRig rig;
            rig.engine.setOutputMode (monoBend ? NoteMidiEngine::kMonoBendMode : 0);
            // Starting at beat -1 keeps the note sounding at each position tested, even 0.0625 -
            // 0.2 = -0.1375. Any note row in the third block can then only come from a resync.
            rig.notes = { makeNote (1, -1.0, 9.0) };
            rig.render (0);
            rig.render (1);

            const auto noteRows = only (rig.renderAt (c.startBeat), { 0x80, 0x90 });
            const bool resynced = ! noteRows.empty();
            EXPECT_EQ (resynced, monoBend ? c.resyncMonoBend : c.resyncMpe) << c.name << (monoBend ? " (MonoBend)" : " (MPE)");

            if (resynced)
            {
                // MPE: the round robin moves the re-struck voice on to channel 3
                const std::vector<MidiRow> restrike { row (0, { monoBend ? 0x80 : 0x81, 60, 0 }),
                                                      row (1, { monoBend ? 0x90 : 0x92, 60, 100 }) };
                EXPECT_EQ (noteRows, restrike) << c.name;
            }
        }
    }

    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 8.0) };
    rig.render (0);
    EXPECT_EQ (rig.stop(), (std::vector<MidiRow> { row (0, { 0x81, 60, 0 }) }));
    // A stop does not restart the round robin, unlike allNotesOff, so the new strike lands on
    // channel 3.
    EXPECT_TRUE (rig.stop().empty());
    // the next playing block strikes again, without the set-up
    EXPECT_EQ (rig.render (5), plainVoiceRows (3, 0, 1));
}

// The note-on for a note already due normally goes to sample 1, which lies outside a one-sample
// block. It has to fall back to sample 0, and the order of adding then keeps it behind its
// expression.
TEST (NoteMidiEngineMpe, OneSampleBlockKeepsTheResyncNoteOnInsideTheBlock)
{
    for (const bool monoBend : { false, true })
    {
        EngineRig rig;
        rig.engine.setOutputMode (monoBend ? NoteMidiEngine::kMonoBendMode : 0);
        rig.notes = { makeNote (1, 0.0, 1.0) };

        const auto rows = rig.renderAt (0.0, 1);
        ASSERT_FALSE (rows.empty());

        for (const auto& r : rows)
            EXPECT_EQ (r.sample, 0) << r;

        EXPECT_EQ (rows.back().status(), 0x90);
    }
}

TEST (NoteMidiEngineMpe, ReleasePassFollowsEditsOfSoundingNotes)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the edits capture nothing.
        void (*edit) (std::vector<Note>&);
        bool hold;
        std::vector<MidiRow> atBlock2;
        std::vector<MidiRow> atBlock3;
    };

    const std::vector<MidiRow> none;
    // Block 2 starts at beat 0.0625, so a length of 0.03 has already ended, while a start of -0.5
    // still reaches 1.5. A deleted note has no data left to read, so its note-off carries velocity
    // 0 instead of the release velocity 30.
    const Case cases[] = {
        { "deleted", [] (std::vector<Note>& n) { n.clear(); }, false,
          { row (0, { 0xD1, 0 }), row (0, { 0x81, 60, 0 }) }, none },
        { "shortened behind the play position", [] (std::vector<Note>& n) { n[0].lengthBeats = 0.03; }, false,
          { row (0, { 0xD1, 0 }), row (0, { 0x81, 60, 30 }) }, none },
        { "moved but still under the play position", [] (std::vector<Note>& n) { n[0].startBeat = -0.5; }, false,
          none, none },
        { "dragged away", [] (std::vector<Note>& n) { n[0].startBeat = -1.0; n[0].lengthBeats = 1.0; }, false,
          { row (0, { 0xD1, 0 }), row (0, { 0x81, 60, 30 }) }, none },
        { "dragged away while held", [] (std::vector<Note>& n) { n[0].startBeat = -1.0; n[0].lengthBeats = 1.0; }, true,
          none, { row (0, { 0xD1, 0 }), row (0, { 0x81, 60, 30 }) } },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        auto note = makeNote (1, 0.0, 2.0);
        note.releaseVelocity = 30;
        rig.notes = { note };
        rig.render (0);
        rig.render (1);

        c.edit (rig.notes);
        // Set once, before block 2. The held case is silent for that block and gets its note-off
        // in block 3.
        rig.engine.holdEditedNotes = c.hold;
        EXPECT_EQ (rig.render (2), c.atBlock2) << c.name;
        EXPECT_EQ (rig.render (3), c.atBlock3) << c.name;
    }
}

// The slot sits above bit 20 of the id, so (3 << 20) | 1 is slot 3 and id 2 is slot 0. The notes
// take channels 2, 3 and 4 in list order, and each release touches one of them, at the sample
// passed in.
TEST (NoteMidiEngineMpe, TriggerSlotReleaseEndsOnlyThatSlotsVoices)
{
    EngineRig rig;
    const int cueNoteOfSlot3 = (3 << 20) | 1;
    const int expansionPiece = -5;   // negative ids fall in slot 7
    ASSERT_EQ (Note::triggerSlotOfId (expansionPiece), 7);

    rig.notes = { makeNote (cueNoteOfSlot3, 0.0, 4.0, 60), makeNote (2, 0.0, 4.0, 62), makeNote (expansionPiece, 0.0, 4.0, 64) };
    rig.render (0);
    ASSERT_EQ (rig.engine.getActiveVoiceCount(), 3);

    rig.midi.clear();
    rig.engine.releaseTriggerSlotVoices (rig.midi, 17, 3);
    EXPECT_EQ (rowsOf (rig.midi), (std::vector<MidiRow> { row (17, { 0x81, 60, 0 }) }));
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 2);

    rig.midi.clear();
    rig.engine.releaseTriggerSlotVoices (rig.midi, 5, 7);
    EXPECT_EQ (rowsOf (rig.midi), (std::vector<MidiRow> { row (5, { 0x83, 64, 0 }) }));
    EXPECT_EQ (rig.engine.getActiveVoiceCount(), 1);
}

// The sum or override is cut to a whole number and held to 1 to 127: 100 + 10.7 gives 110, and 100
// - 200 gives 1. The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off. The
// slot's record is used instead of the global one, not added to it.
TEST (NoteMidiEngineMpe, VelocityTakesTheSlotOrGlobalRecord)
{
    const int slot3Id = (3 << 20) | 1;
    struct Case { const char* name; bool perSlot; NoteMidiEngine::ModAccumulator global; NoteMidiEngine::ModAccumulator slot3; int velocity; };

    NoteMidiEngine::ModAccumulator neutral, offset, bigOffset, negative, override, slotOverride;
    offset.velocityOffset = 10.7f;
    bigOffset.velocityOffset = 50.0f;
    negative.velocityOffset = -200.0f;
    override.velocityOverride = true;
    override.velocityValue = 30.9f;
    slotOverride.velocityOverride = true;
    slotOverride.velocityValue = 55.0f;

    const Case cases[] = {
        { "neutral", false, neutral, neutral, 100 },
        { "offset truncates", false, offset, neutral, 110 },
        { "clamped high", false, bigOffset, neutral, 127 },
        { "clamped low", false, negative, neutral, 1 },
        { "override", false, override, slotOverride, 30 },
        { "slot record", true, offset, slotOverride, 55 },
        { "slot record replaces global", true, offset, neutral, 100 },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.engine.perSlotModsEnabled = c.perSlot;
        rig.engine.globalMods = c.global;
        rig.engine.slotMods[3] = c.slot3;
        rig.notes = { makeNote (slot3Id, 0.0, 1.0) };

        const auto noteOns = only (rig.render (0), { 0x90 });
        ASSERT_EQ (noteOns.size(), 1u);
        EXPECT_EQ (noteOns[0].bytes[2], c.velocity) << c.name;
    }
}

TEST (NoteMidiEngineMpe, ModulationAndForwardedControllersReachTheUpdateSteps)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 4.0) };
    rig.render (0);

    // +1.5 semitones is 256 bend steps at range 48; a pressure gain of 0.5 gives 63.5 -> 64
    rig.engine.globalMods.pitchOffset = 1.0f;
    // For pitch the global and slot offsets add up, 1.0 + 0.5, unlike velocity, where one record
    // replaces the other. 1.5 / 48 * 8192 = 256 gives 8448, sent as 0x00, 0x42.
    rig.engine.perSlotModsEnabled = true;
    rig.engine.slotMods[0].pitchOffset = 0.5f;
    rig.engine.globalMods.pressureScale = 0.5f;
    EXPECT_EQ (rig.render (1), (std::vector<MidiRow> { row (0, { 0xE1, 0x00, 0x42 }), row (0, { 0xD1, 64 }) }));

    // a relative controller 70 around centre 64 arrives as 70, at every step, changed or not
    rig.engine.globalMods = {};
    rig.engine.slotMods[0] = {};
    rig.engine.ccOutputs[0] = { true, 1, 70, false, 64 };
    // The first field is false, so this entry sends nothing; otherwise controller 2 would also
    // show up with value 10.
    rig.engine.ccOutputs[1] = { false, 2, 10, true, 0 };
    // Controller 130 wraps to 2 by keeping its low seven bits, while the value 300 is held at 127.
    rig.engine.ccOutputs[2] = { true, 130, 300, true, 0 };   // out-of-range input stays 7-bit
    rig.engine.ccOutputCount = 3;

    // Clearing the offsets brings the bend back to the centre once, ahead of the controllers at
    // the same sample.
    std::vector<MidiRow> expected { row (0, { 0xE1, 0x00, 0x40 }) };
    for (int m = 0; m < 512; m += 32)
    {
        expected.push_back (row (m, { 0xB1, 1, 70 }));
        expected.push_back (row (m, { 0xB1, 2, 127 }));
    }
    EXPECT_EQ (rig.render (2), expected);
}

// Four slices per note make eight pieces. Their ids are negative, so they count as slot 7 even
// when the source note belongs to slot 3, and releasing slot 7 must reach them.
TEST (NoteMidiEngineMpe, ExpandedChopPiecesPlayAsSlotSevenVoices)
{
    // a store note and a trigger-cue note of slot 3 whose packed id is far above 1048
    auto chopped = [] (int id, int noteNumber)
    {
        auto note = makeNote (id, 0.0, 1.0, noteNumber);
        note.hasChop = true;
        note.chop.gap = 0.0;
        note.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        return note;
    };

    std::vector<Note> expanded;
    expandNotesForPlayback ({ chopped (7, 60), chopped ((3 << 20) | 5, 72) }, expanded);
    ASSERT_EQ (expanded.size(), 8u);

    EngineRig rig;
    rig.notes = expanded;

    for (const auto& piece : rig.notes)
        EXPECT_EQ (Note::triggerSlotOfId (piece.id), 7) << piece.id;

    int noteOns = 0, noteOffs = 0;

    // 40 blocks run a quarter beat past the last piece, so its note-off is counted too.
    for (int b = 0; b < 40; ++b)
    {
        const auto rows = rig.render (b);
        noteOns += (int) only (rows, { 0x90 }).size();
        noteOffs += (int) only (rows, { 0x80 }).size();
    }

    EXPECT_EQ (noteOns, 8);
    EXPECT_EQ (noteOffs, 8);

    // while pieces sound, releasing trigger slot 7 ends them
    EngineRig held;
    held.notes = expanded;
    held.render (0);
    // At beat 0 only the first slice of each of the two notes is sounding.
    ASSERT_EQ (held.engine.getActiveVoiceCount(), 2);
    held.midi.clear();
    held.engine.releaseTriggerSlotVoices (held.midi, 0, 7);
    EXPECT_EQ (held.engine.getActiveVoiceCount(), 0);
    EXPECT_EQ (only (rowsOf (held.midi), { 0x80 }).size(), 2u);
}
