/*
 * Plays MIDI into the whole processor block by block and checks what a take yields: finished
 * notes, captured controller events and the live recording picture. TakeRig joins the processor to
 * a driver in the host's place; the tests set the play head, run blocks with MIDI in them, then
 * drain the results. The play head's beat is read before a block runs, since that is the beat of
 * the block's first sample. The last test calls processBlock directly and counts allocations and
 * lock waits around it.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;
constexpr double kOffsetBeats = 0.08;                // 40 ms at 120 bpm

juce::MidiBuffer one (const juce::MidiMessage& message, int sample = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (message, sample);
    return midi;
}

/** A processor recording MIDI notes with a 40 ms timing offset, the host playing at 120 bpm. */
struct TakeRig
{
    // The order of these members matters: the driver takes the processor when it is built and the
    // recorder refers into it, so the processor must come first.
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver { processor, kRate, kBlock };
    MidiTakeRecorder& recorder = processor.midiTakeRecorder;

    explicit TakeRig (bool expressive)
    {
        processor.recordOffsetMs = 40; // after prepareToPlay, which reads the preference
        recorder.recordExpressive = expressive;
        recorder.recordMidiNotes = true;
    }

    // Calls serviceAudioEvents until it returns false, so an empty list means that no note has
    // finished since the last drain.
    std::vector<Note> drainNotes()
    {
        std::vector<Note> notes;
        Note note;

        while (processor.serviceAudioEvents (note))
            notes.push_back (note);

        return notes;
    }
};
} // namespace

TEST (TakeRecordingThroughProcessBlock, RecordOffsetMovesNotesAndCapturedControllersLater)
{
    TakeRig rig (false);
    {
        // The watch list is changed under its lock, and the scope lets go of it before the first
        // block runs.
        const std::lock_guard<std::mutex> lock (rig.recorder.watchLock);
        rig.recorder.ccWatchList.push_back ({ 1, 1 });
    }

    rig.driver.playHead.playing = true;
    rig.driver.run (4);

    const double onBlock = rig.driver.playHead.ppq;
    rig.driver.run (1, one (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), kBlock / 2));
    rig.driver.run (10);

    const double offBlock = rig.driver.playHead.ppq;
    juce::MidiBuffer offAndController;
    offAndController.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 0);
    offAndController.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    rig.driver.run (1, offAndController);

    const auto notes = rig.drainNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].noteNumber, 60);
    EXPECT_EQ (notes[0].velocity, 90);
    EXPECT_NEAR (notes[0].startBeat, onBlock + nvtest::kBlockBeats / 2 + kOffsetBeats, 1e-9);
    // The offset moves both ends of the note by the same 0.08 beats and so drops out of the
    // length; only the half block by which the note-on came late is taken off.
    EXPECT_NEAR (notes[0].lengthBeats, offBlock - onBlock - nvtest::kBlockBeats / 2, 1e-9);

    NorvalentoAudioProcessor::RecordedEvent event;
    ASSERT_TRUE (rig.processor.popRecordedEvent (event));
    EXPECT_EQ (event.code, 1);
    EXPECT_EQ (event.channel, 1);
    EXPECT_NEAR (event.beat, offBlock + kOffsetBeats, 1e-9);
    EXPECT_NEAR (event.value, 100.0 / 127.0, 1e-9);
    EXPECT_FALSE (rig.processor.popRecordedEvent (event));

    // The recorded MIDI still played through the instrument to the host.
    EXPECT_TRUE (std::any_of (rig.driver.output().begin(), rig.driver.output().end(),
                              [] (const nvtest::TimedMidi& m) { return m.message.isNoteOn() && m.message.getNoteNumber() == 60; }));
}

TEST (TakeRecordingThroughProcessBlock, KeyHeldBeforeTheTakeIsStruckAgainAndRecordedWithItsExpression)
{
    TakeRig rig (true);
    rig.processor.recordOffsetMs = 0;

    // Pressed while the host is stopped: nothing records yet.
    rig.driver.run (1);
    rig.driver.run (1, one (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 80)));
    EXPECT_TRUE (rig.drainNotes().empty());

    // The take starts with the host: the held key is struck again at the first sample.
    rig.driver.clearOutput();
    rig.driver.playHead.playing = true;
    // Taken before the block runs, so it is the position of the take's first sample; a note-on one
    // sample later would fail the check.
    const auto takeStart = rig.driver.samplesRun();
    rig.driver.run (1);
    EXPECT_TRUE (std::any_of (rig.driver.output().begin(), rig.driver.output().end(), [&] (const nvtest::TimedMidi& m) {
        return m.samplePosition == takeStart && m.message.isNoteOn() && m.message.getChannel() == 3
            && m.message.getNoteNumber() == 50;
    }));
    // Sounding keys are numbered channel * 256 + note, so this one is 818 and the same note on
    // another channel is a different key.
    EXPECT_TRUE (rig.processor.soundingKeys.contains (3 * 256 + 50));

    for (int i = 1; i <= 20; ++i)
        rig.driver.run (1, one (juce::MidiMessage::channelPressureChange (3, i * 6)));

    // While armed, the roll's live picture shows the note being recorded.
    const auto& shown = rig.processor.recordingDisplay.getEntries()[0];
    EXPECT_TRUE (shown.active);
    EXPECT_EQ (shown.note, 50);
    EXPECT_GT (shown.pressureCount, 1);
    EXPECT_GT (rig.processor.recordingDisplay.sequence.load(), 0u);

    const double endBeat = rig.driver.playHead.ppq;
    rig.driver.run (1, one (juce::MidiMessage::noteOff (3, 50, (juce::uint8) 33)));

    const auto notes = rig.drainNotes();
    ASSERT_EQ (notes.size(), 1u);
    // The key went down before the take, yet the note starts at the take's first beat, so its
    // length equals endBeat.
    EXPECT_DOUBLE_EQ (notes[0].startBeat, 0.0);
    EXPECT_NEAR (notes[0].lengthBeats, endBeat, 1e-9);
    EXPECT_EQ (notes[0].velocity, 80);
    EXPECT_EQ (notes[0].releaseVelocity, 33);
    EXPECT_TRUE (notes[0].pressureEdited);
    EXPECT_GT (notes[0].pressurePoints.size(), 2u);
    EXPECT_TRUE (notes[0].recordedExpression);

    // Disarmed, the live picture clears.
    rig.recorder.recordMidiNotes = false;
    rig.driver.run (1);
    EXPECT_FALSE (rig.processor.recordingDisplay.getEntries()[0].active);
}

TEST (TakeRecordingThroughProcessBlock, ATakeAllocatesNothingAndNeverWaits)
{
    for (const bool expressive : { false, true })
    {
        TakeRig rig (expressive);
        rig.processor.noteStore.addNoteWithData ([] { Note n; n.noteNumber = 48; n.lengthBeats = 2.0; return n; }());
        rig.driver.playHead.playing = true;
        rig.driver.run (1, one (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100)));
        rig.driver.run (16); // the recording display's first refresh, host-side buffers

        juce::AudioBuffer<float> audio (2, kBlock);
        juce::MidiBuffer midi;
        // Room is reserved ahead so that adding events in the counted loop does not grow the
        // buffer.
        midi.ensureSize (65536);

        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        for (int i = 0; i < 32; ++i)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::channelPressureChange (2, (i * 4) % 128), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + i * 64), 100);

            if (i == 10)
                midi.addEvent (juce::MidiMessage::noteOn (2, 67, (juce::uint8) 90), 200);

            if (i == 20)
                midi.addEvent (juce::MidiMessage::noteOff (2, 67), 300); // finished inside the take

            // Called without the driver, so the driver's own work stays out of the counts; the
            // play head must then be moved by hand.
            rig.processor.processBlock (audio, midi);
            rig.driver.playHead.advance (kBlock, kRate);
        }

        EXPECT_EQ (allocations.count(), 0u) << (expressive ? "expressive" : "plain");
        EXPECT_EQ (waits.count(), 0u) << (expressive ? "expressive" : "plain");
        // Only note 67 was both pressed and released. Note 64 is still held and stored note 48 is
        // playback, so neither is delivered. Draining comes after the counts because filling the
        // list allocates.
        EXPECT_EQ (rig.drainNotes().size(), 1u);
    }
}
