/*
 * Stresses the engine with more notes than it has voices, in both output modes, and checks what an
 * audio thread depends on: no memory allocation, no hanging notes, valid bytes and a stable
 * message order. Random but repeatable notes are played block by block through a position jump and
 * a stop, while a callback tallies strikes against releases. The last tests cover blocks that must
 * have no effect, and messages that share the buffer with other events or outgrow the engine's
 * stage.
 */
#include "processor/NoteMidiEngineTestRig.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

using namespace enginetest;

namespace
{
/** Notes with moving curves and LFO-generated pitch, more of them at once than either path
    has voices, in list order that is not time order. */
std::vector<Note> crowdedNotes (int count, juce::int64 seed)
{
    // A fixed seed gives the same notes on each run, so a failure can be repeated.
    juce::Random random (seed);
    std::vector<Note> notes;

    for (int i = 0; i < count; ++i)
    {
        // Starts fall in beats 0 to 2 and lengths reach 1.51, so a note can last beyond the three
        // beats played and be left for the stop to end.
        auto note = makeNote (i + 1, random.nextDouble() * 2.0, 0.01 + random.nextDouble() * 1.5,
                              36 + random.nextInt (60));
        note.velocity = 1 + random.nextInt (127);
        note.releaseVelocity = random.nextInt (128);

        // Every third note has curves and every fifth has LFOs, so notes such as the first and the
        // sixteenth carry both and the rest stay plain.
        if (i % 3 == 0)
        {
            note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.3, 2.0), CurvePoint (1.0, -1.0) };
            note.pressurePoints = line (0.2, 0.9);
            note.slidePoints = line (0.9, 0.1);
            note.panPoints = line (0.0, 1.0);
            note.pressureEdited = note.slideEdited = note.panEdited = true;
        }

        if (i % 5 == 0)
        {
            CurveLfo lfo;
            // 65 points across the note, swinging up to 3 semitones either way, keep the pitch
            // moving from step to step.
            for (int k = 0; k <= 64; ++k)
                lfo.generatedPoints.push_back (CurvePoint (k / 64.0, std::sin (k * 0.7) * 3.0));
            note.pitchLfos.push_back (lfo);
            note.exprLfos.push_back (ExprLfo {});
        }

        notes.push_back (note);
    }

    return notes;
}

/** Plays blocks from beat 0 to 3, with one jump back, then stops. */
template <typename Check>
void playAndStop (EngineRig& rig, Check&& checkBlock)
{
    for (int b = 0; b < 96; ++b)
    {
        // Playing block 20 in place of block 50 makes two jumps: back here, and forward again when
        // block 51 follows.
        checkBlock (rig.render (b == 50 ? 20 : b));
    }

    // The rows of the stop go through the same check, because the note-offs still owed are sent
    // there.
    checkBlock (rig.stop());
}
} // namespace

TEST (NoteMidiEngineRealTime, RenderBlockAllocatesNothing)
{
    for (const bool monoBend : { false, true })
    {
        EngineRig rig;
        rig.engine.setOutputMode (monoBend ? NoteMidiEngine::kMonoBendMode : 0);
        rig.engine.ccOutputs[0] = { true, 1, 70, false, 64 };
        rig.engine.ccOutputCount = 1;
        rig.notes = crowdedNotes (40, 7);

        // Notes, mode and controllers are prepared before the counter exists, so their own
        // allocations are not counted.
        nvtest::AllocationCounter allocations;

        for (int b = 0; b < 96; ++b)
        {
            rig.midi.clear();
            // The engine is called directly because rig.render returns a new vector of rows, which
            // would itself allocate.
            rig.engine.renderBlock (rig.midi, rig.notes, beatAt (b), beatAt (b + 1), kBlockSize, true);
        }

        rig.midi.clear();
        // The stop, the slot release and the reset run on the same thread as playback, so they are
        // held to the same limit.
        rig.engine.renderBlock (rig.midi, rig.notes, 0.0, 0.0, kBlockSize, false);
        rig.engine.releaseTriggerSlotVoices (rig.midi, 0, 0);
        rig.engine.allNotesOff (rig.midi);

        EXPECT_EQ (allocations.count(), 0u) << (monoBend ? "MonoBend" : "MPE");
    }
}

TEST (NoteMidiEngineRealTime, CrowdedPlaybackLeavesNoHangingNoteAndSendsOnlyValidBytes)
{
    for (const bool monoBend : { false, true })
    {
        EngineRig rig;
        rig.engine.setOutputMode (monoBend ? NoteMidiEngine::kMonoBendMode : 0);
        rig.notes = crowdedNotes (60, 11);
        rig.notes[3].noteNumber = 200;   // out-of-range input still makes valid MIDI
        rig.notes[4].velocity = 0;

        // A count above zero after the stop means a hanging note.
        std::map<std::pair<int, int>, int> sounding;   // (channel, note) -> note-ons minus note-offs
        int blockCount = 0;

        // A failed ASSERT leaves only this callback, so later blocks are still played and checked.
        playAndStop (rig, [&] (const std::vector<MidiRow>& rows)
        {
            ++blockCount;

            for (const auto& r : rows)
            {
                ASSERT_GE (r.sample, 0) << r;
                ASSERT_LT (r.sample, kBlockSize) << r;

                // Byte 0 is the status; the data bytes after it must stay below 0x80, or a
                // receiver would take them for a new status.
                for (size_t i = 1; i < r.bytes.size(); ++i)
                    ASSERT_LT (r.bytes[i], 0x80) << "block " << blockCount << " " << r;

                const auto key = std::make_pair (r.channel(), r.bytes.size() > 1 ? r.bytes[1] : -1);

                if (r.status() == 0x90)
                {
                    // one channel plays one note number once (MonoBend may double a pitch)
                    if (! monoBend)
                    {
                        ASSERT_EQ (sounding[key], 0) << "block " << blockCount << " double strike " << r;
                    }

                    ++sounding[key];
                }
                else if (r.status() == 0x80 && sounding[key] > 0)
                {
                    --sounding[key];
                }
                else if (r.status() == 0xB0 && r.bytes[1] == 123)
                {
                    for (auto& s : sounding)
                        if (s.first.first == r.channel())
                            s.second = 0;
                }
            }
        });

        for (const auto& s : sounding)
            EXPECT_EQ (s.second, 0) << (monoBend ? "MonoBend" : "MPE") << " channel " << s.first.first
                                    << " note " << s.first.second << " hangs";

        EXPECT_EQ (rig.engine.getActiveVoiceCount(), 0);
    }
}

// A block of zero samples and one with a NaN position must leave the engine's state alone. Had
// either marked the note as struck, block 0 would not strike it.
TEST (NoteMidiEngineRealTime, EmptyOrPositionlessBlocksChangeNothing)
{
    EngineRig rig;
    rig.notes = { makeNote (1, 0.0, 1.0) };

    rig.midi.clear();
    rig.engine.renderBlock (rig.midi, rig.notes, 0.0, 0.0, 0, true);
    rig.engine.renderBlock (rig.midi, rig.notes, std::nan (""), 1.0, kBlockSize, true);
    EXPECT_TRUE (rig.midi.isEmpty());

    // the first real block still sends the set-up and strikes the note
    EXPECT_EQ (only (rig.render (0), { 0x90 }), (std::vector<MidiRow> { row (1, { 0x91, 60, 100 }) }));
}

TEST (NoteMidiEngineRealTime, MessagesKeepAddOrderAroundExistingEventsAndPastTheStage)
{
    {
        // an event already in the buffer at sample 300 stays between the engine's own messages
        EngineRig rig;
        // Sends the set-up first, so block 1 holds only the two voices and the added event: 5 + 1
        // + 5 = 11 rows.
        rig.render (0);
        rig.notes = { makeNote (1, beatAt (1, 40), 1.0), makeNote (2, beatAt (1, 400), 1.0, 62) };
        rig.midi.clear();
        const juce::uint8 laneValue[] = { 0xB0, 7, 99 };
        rig.midi.addEvent (laneValue, 3, 300);
        rig.engine.renderBlock (rig.midi, rig.notes, beatAt (1), beatAt (2), kBlockSize, true);

        const auto rows = rowsOf (rig.midi);
        ASSERT_EQ (rows.size(), 11u);
        EXPECT_EQ (rows[4], row (40, { 0x91, 60, 100 }));
        EXPECT_EQ (rows[5], row (300, { 0xB0, 7, 99 }));
        EXPECT_EQ (rows[6], row (399, { 0xE2, 0x00, 0x40 }));
        EXPECT_EQ (rows[10], row (400, { 0x92, 62, 100 }));
    }

    {
        // 600 notes under the first block overflow the stage: nothing is lost or reordered
        EngineRig rig;

        for (int i = 0; i < 600; ++i)
            rig.notes.push_back (makeNote (i + 1, 0.0, 1.0, i % 128));

        const auto rows = rig.render (0);
        // The first 14 notes find free channels and send five rows. The other 586 steal one and
        // send eight: three to reset and end the old voice, five for the new one.
        EXPECT_EQ (rows.size(), 95u + 14u * 5u + 586u * 8u);

        std::vector<int> struck;
        for (const auto& r : only (rows, { 0x90 }))
            struck.push_back (r.bytes[1]);

        ASSERT_EQ (struck.size(), 600u);
        // Strikes must follow list order. Numbers repeat after 128, so each strike is compared by
        // its position in the list.
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ (struck[(size_t) i], i % 128) << i;
    }
}
