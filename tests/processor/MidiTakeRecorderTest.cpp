/*
 * Checks how blocks of MIDI become recorded notes. RecorderRig feeds processBlock with blocks one
 * beat and 100 samples long, so an event at sample 50 lies half a beat into its block. The record
 * switches are set first, a take begins with the first playing block, and finished notes are
 * popped from recordedNoteRing while open ones stay in the recorder. Some cases read those open
 * notes directly.
 */
#include "processor/MidiTakeRecorder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
struct RecorderRig
{
    MidiTakeRecorder recorder;
    juce::MidiBuffer hostMidi, outMidi;
    std::array<float, 16> bends {};
    double beat = 0.0;

    // Room is reserved up front, so that adding events later does not count as an allocation.
    RecorderRig() { hostMidi.ensureSize (8192); outMidi.ensureSize (8192); }

    // The block points at the rig's own buffers and bends, so it must not outlive the rig.
    MidiTakeRecorder::Block block (bool playing = true)
    {
        MidiTakeRecorder::Block b;
        b.hostMidi = &hostMidi;
        b.outMidi = &outMidi;
        b.startBeat = beat;
        b.blockBeats = 1.0;
        b.numSamples = 100;
        b.effectivePlaying = playing;
        b.channelBend = bends.data();
        return b;
    }

    // Clears both buffers after the call, so events are seen once, and moves one beat on even when
    // stopped.
    void run (bool playing = true)
    {
        recorder.processBlock (block (playing));
        hostMidi.clear();
        outMidi.clear();
        beat += 1.0;
    }

    // Takes the finished notes out of the ring and appends them. The result is the size of out, so
    // it includes notes the caller had in it already.
    int popAll (std::vector<Note>& out)
    {
        Note n;
        while (recorder.recordedNoteRing.pop (n))
            out.push_back (n);
        return (int) out.size();
    }
};
} // namespace

TEST (MidiTakeRecorder, RecordOffsetMovesEventsLater)
{
    RecorderRig rig;
    rig.recorder.recordOffsetMs = 40;
    auto b = rig.block();
    b.startBeat = 4.0;
    // The offset of 40 ms counts as 0.08 beat, which is 120 bpm. Sample 50 of 100 adds another
    // half beat.
    EXPECT_NEAR (rig.recorder.eventBeat (b, 0), 4.08, 1e-12);
    EXPECT_NEAR (rig.recorder.eventBeat (b, 50), 4.58, 1e-12);
}

TEST (MidiTakeRecorder, PointSpacingThresholds)
{
    struct Case { const char* what; double dt, dv, gap, change; int expectedSize; double lastValue; };
    // The list ends at time 1.0 with value 0.5. A point that follows almost at once replaces the
    // last one. Otherwise it is kept if either the time gap or the change is large enough, and
    // dropped if both are too small: 0.01 after 0.01 fails 0.015 and 0.02 but passes 0.005.
    const Case cases[] = {
        { "close in time replaces the last point",    0.001, 0.3,  0.015, 0.02, 2, 0.8 },
        { "small standard change is dropped",         0.01,  0.01, 0.015, 0.02, 2, 0.5 },
        { "high sample keeps the same change",        0.01,  0.01, 0.005, 0.005, 3, 0.51 },
        { "a large change is kept",                   0.01,  0.3,  0.015, 0.02, 3, 0.8 },
        { "a long gap is kept",                       0.02,  0.0,  0.015, 0.02, 3, 0.5 },
    };

    for (const auto& c : cases)
    {
        MidiTakeRecorder::PointList list { { 0.0, 0.2 }, { 1.0, 0.5 } };
        MidiTakeRecorder::appendEvent (list, 1.0 + c.dt, 0.5 + c.dv, c.gap, c.change);
        EXPECT_EQ ((int) list.size(), c.expectedSize) << c.what;
        EXPECT_NEAR (list.back().value, c.lastValue, 1e-12) << c.what;
    }

    MidiTakeRecorder::PointList full;
    for (int i = 0; i < MidiTakeRecorder::kMaxPoints; ++i)
        full.push_back ({ (double) i, 0.0 });

    MidiTakeRecorder::appendEvent (full, 1e9, 1.0, 0.015, 0.02);
    // A full list is thinned to every second point before the new one is added, so times 0, 2, 4
    // remain and the curve keeps its whole span at half the detail.
    EXPECT_EQ ((int) full.size(), MidiTakeRecorder::kMaxPoints / 2 + 1);
    EXPECT_DOUBLE_EQ (full[1].time, 2.0);
}

TEST (MidiTakeRecorder, PlainNoteAndHeldKeyReStruckAtTakeStart)
{
    RecorderRig rig;
    rig.recorder.recordMidiNotes = true;
    rig.hostMidi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    rig.run (false);   // armed, stopped: the key goes down

    rig.run (true);    // take starts with the key held
    ASSERT_EQ (rig.recorder.restruckCount, 1);
    // A key is stored as channel * 256 + note, so channel 1 and note 64 give 320.
    EXPECT_EQ (rig.recorder.restruckKeys[0], 256 + 64);

    rig.hostMidi.addEvent (juce::MidiMessage::noteOff (1, 64), 50);
    rig.run (true);

    std::vector<Note> notes;
    ASSERT_EQ (rig.popAll (notes), 1);
    EXPECT_EQ (notes[0].noteNumber, 64);
    // The key went down at beat 0, but the take starts at beat 1, so the note starts there. The
    // release at sample 50 of the block at beat 2 is beat 2.5, which makes 1.5 beats.
    EXPECT_DOUBLE_EQ (notes[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (notes[0].lengthBeats, 1.5);
}

TEST (MidiTakeRecorder, ThirtyThirdVoiceEvictsTheOldest)
{
    RecorderRig rig;
    rig.recorder.recordMidiNotes = true;
    rig.recorder.recordExpressive = true;
    rig.run (true);

    // Notes 30 to 62 are struck and none is released, so one more voice is needed than the 32
    // there are.
    for (int i = 0; i < 33; ++i)
        rig.hostMidi.addEvent (juce::MidiMessage::noteOn (2 + i % 14, 30 + i, (juce::uint8) 100), i);

    rig.run (true);

    std::vector<Note> notes;
    ASSERT_EQ (rig.popAll (notes), 1);
    EXPECT_EQ (notes[0].noteNumber, 30);
    // Note 30 was finished early to make room, and note 62 took over its place at index 0.
    EXPECT_EQ (rig.recorder.getVoices()[0].note, 62);
}

TEST (MidiTakeRecorder, ExpressiveCurvesOnlyWhereSomethingMoved)
{
    RecorderRig rig;
    rig.recorder.recordMidiNotes = true;
    rig.recorder.recordExpressive = true;
    rig.run (true);
    rig.hostMidi.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0);
    // A pressure of 0 moves nothing, so no pressure curve is kept, while the slide to 120 does
    // leave one.
    rig.hostMidi.addEvent (juce::MidiMessage::channelPressureChange (3, 0), 10);
    rig.hostMidi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 120), 20);
    rig.hostMidi.addEvent (juce::MidiMessage::noteOff (3, 60, (juce::uint8) 33), 90);
    rig.run (true);

    std::vector<Note> notes;
    ASSERT_EQ (rig.popAll (notes), 1);
    EXPECT_FALSE (notes[0].pressureEdited);
    EXPECT_TRUE (notes[0].slideEdited);
    EXPECT_TRUE (notes[0].recordedExpression);
    EXPECT_EQ (notes[0].releaseVelocity, 33);
}

TEST (MidiTakeRecorder, LoopWrapSplitsOpenNotesAtTheRangeEnd)
{
    RecorderRig rig;
    rig.recorder.recordMidiNotes = true;
    rig.beat = 6.0;
    rig.run (true);
    rig.hostMidi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 0);
    rig.run (true);   // note from beat 7

    // Beat 8 would come next. Going back to 0 with a valid loop range is what the recorder takes
    // as a wrap.
    rig.beat = 0.0;
    auto b = rig.block();
    b.rangeLoopValid = true;
    b.rangeLoopEnd = 8.0;
    rig.recorder.processBlock (b);

    std::vector<Note> notes;
    ASSERT_EQ (rig.popAll (notes), 1);
    // The open note is closed at the loop end, 8 - 7 = 1 beat long, and goes on as a new note from
    // beat 0 under the same key.
    EXPECT_DOUBLE_EQ (notes[0].startBeat, 7.0);
    EXPECT_DOUBLE_EQ (notes[0].lengthBeats, 1.0);
    EXPECT_DOUBLE_EQ (rig.recorder.getPlainNotes()[50].startBeat, 0.0);
}

TEST (MidiTakeRecorder, ATakeDoesNotAllocate)
{
    RecorderRig rig;
    rig.recorder.recordMidiNotes = true;
    rig.recorder.recordExpressive = true;
    // The take is started before counting begins, so the counts cover running blocks alone.
    rig.run (true);

    nvtest::AllocationCounter allocations;

    for (int block = 0; block < 8; ++block)
    {
        // 40 notes are more than the 32 voices, so evicting old voices is part of what must not
        // allocate.
        for (int i = 0; i < 40; ++i)
            rig.hostMidi.addEvent (juce::MidiMessage::noteOn (2 + i % 15, 20 + i, (juce::uint8) 100), i);
        for (int i = 0; i < 40; ++i)
        {
            rig.hostMidi.addEvent (juce::MidiMessage::channelPressureChange (2 + i % 15, i * 3), 45 + i % 10);
            rig.hostMidi.addEvent (juce::MidiMessage::pitchWheel (2 + i % 15, 8192 + i * 50), 55 + i % 10);
        }
        for (int i = 0; i < 40; ++i)
            rig.hostMidi.addEvent (juce::MidiMessage::noteOff (2 + i % 15, 20 + i), 90);

        rig.recorder.processBlock (rig.block());
        rig.outMidi.clear();
        rig.beat += 1.0;
    }

    // The count is read first, so nothing after the loop can change it.
    const auto count = allocations.count();
    rig.hostMidi.clear();
    EXPECT_EQ (count, 0u);
}
