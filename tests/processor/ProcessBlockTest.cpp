/*
 * Runs whole blocks through the processor and checks what reaches the host, the hardware bridge,
 * the recorder and the audio output. Each test builds its own processor, and a driver feeds it
 * blocks, moves the play head on and gathers the MIDI that comes out. A block is 512 samples at
 * 48000 Hz, about 0.0213 beats at 120 bpm. ReferencePlayer runs a second transport and engine from
 * the same play head, so that the first test can compare bytes. The tests that count allocations
 * call processBlock directly and advance the host themselves where the position matters.
 */
#include "model/PlaybackExpansion.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"
#include "FakeMidiPorts.h"
#include "FakeMillisecondClock.h"
#include "io/PluginStateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;

// With curves, the note also moves in pitch, pressure and slide while it sounds, so a comparison
// covers more than note-ons and note-offs. Each point pairs a position along the note, from 0 to
// 1, with a value.
Note sketchNote (int noteNumber, double start, double length, bool withCurves = false)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = start;
    note.lengthBeats = length;

    if (withCurves)
    {
        note.pitchPoints = { { 0.0, 0.0 }, { 0.5, 0.7 }, { 1.0, -0.3 } };
        note.pressurePoints = { { 0.0, 0.2 }, { 1.0, 0.9 } };
        note.slidePoints = { { 0.0, 0.8 }, { 1.0, 0.1 } };
        note.pressureEdited = note.slideEdited = true;
    }

    return note;
}

// Copies each message out with its sample offset in the block, so the result outlives the buffer's
// content, which the next block clears.
std::vector<std::pair<int, juce::MidiMessage>> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<std::pair<int, juce::MidiMessage>> events;

    for (const auto metadata : buffer)
        events.emplace_back (metadata.samplePosition, metadata.getMessage());

    return events;
}

// The sizes are compared first, so memcmp never reads past the shorter message. Time stamps are
// left out, because the caller checks sample positions itself.
bool sameBytes (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    return a.getRawDataSize() == b.getRawDataSize()
        && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
}

/** The engine and transport alone, fed the same host positions, give the output the processor
    must hand to the host. */
struct ReferencePlayer
{
    // Expands the sketch once, so notes added to the store later do not reach the reference. The
    // engine is prepared and the buffer sized before the first block is rendered.
    explicit ReferencePlayer (const std::vector<Note>& sketch) : notes (expandNotesForExport (sketch))
    {
        engine.prepare();
        out.ensureSize (65536);
    }

    // Renders one block. It has to be called once for each block the processor runs, in the same
    // order, because the transport, the shared state and the engine carry over from call to call;
    // a skipped block would let the two sides drift apart.
    std::vector<std::pair<int, juce::MidiMessage>> block (const juce::AudioPlayHead& host, int mpeRange)
    {
        out.clear();
        transport.applyPlayTrigger (shared, 0.0f);

        BlockTransport::BlockInput input;
        input.numSamples = kBlock;
        input.sampleRate = kRate;
        input.host = BlockTransport::readHostPlayHead (&host);
        const auto result = transport.process (shared, input, playHead);

        // Only the MPE range is handed in. The other values are fixed here and have to agree with
        // a processor whose settings were left alone, or the comparison may fail although the
        // playback is right.
        engine.setPitchBendRange (mpeRange);
        engine.setManagerBendRange (2);
        engine.setManagerWheelEnabled (false);
        engine.setOutputMode (0);
        engine.setMonoBendRange (12);
        // The beat span and the playing flag come from the transport's result and not straight
        // from the host, so starts, jumps and stops reach the engine as the transport settled
        // them.
        engine.renderBlock (out, notes, result.startBeat, result.startBeat + result.blockBeats, kBlock,
                            result.effectivePlaying);
        return eventsOf (out);
    }

    std::vector<Note> notes;
    TransportState shared;
    BlockTransport transport;
    NorvalentoPlayHead playHead;
    NoteMidiEngine engine;
    juce::MidiBuffer out;
};
} // namespace

// Takes the host through stop, start, jump, loop and restart, and holds each block to the
// reference message by message.
TEST (ProcessBlock, PlaysTheSketchExactlyAsTheEngineInTimeWithTheHost)
{
    NorvalentoAudioProcessor processor;
    const std::vector<Note> sketch { sketchNote (60, 0.25, 0.5, true), sketchNote (64, 0.5, 0.25), sketchNote (65, 0.9, 1.0),
                                     sketchNote (62, 2.1, 0.2, true), sketchNote (67, 4.2, 0.3) };

    for (const auto& note : sketch)
        processor.noteStore.addNoteWithData (note);

    // The reference gets the store's own copy of the notes, so both sides start from the same
    // data, whatever the store changed when the notes were added.
    ReferencePlayer reference (processor.noteStore.copyNotes());
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    auto& host = driver.playHead;

    int noteOns = 0, noteOffs = 0;
    // -1 means that no note-on has come yet, as 0 would be a valid sample position.
    std::int64_t firstNoteOn = -1;

    const auto play = [&] (int blocks) {
        for (int i = 0; i < blocks; ++i)
        {
            // The reference goes first: driver.run moves the play head on, and both sides must
            // read the same position.
            const auto expected = reference.block (host, processor.mpePitchBendRange);
            const auto blockStart = driver.samplesRun();
            driver.clearOutput();
            driver.run (1);

            // The sizes must agree before the loop below indexes both lists. A fatal failure
            // leaves only this lambda, so the test goes on with the next play call.
            ASSERT_EQ (driver.output().size(), expected.size()) << "block at sample " << blockStart;

            for (size_t m = 0; m < expected.size(); ++m)
            {
                const auto& got = driver.output()[m];
                // The driver counts samples from its start, the reference from the start of the
                // block.
                EXPECT_EQ (got.samplePosition - blockStart, expected[m].first);
                EXPECT_TRUE (sameBytes (got.message, expected[m].second)) << got.message.getDescription();

                if (got.message.isNoteOn())
                {
                    ++noteOns;
                    if (firstNoteOn < 0)
                        firstNoteOn = got.samplePosition;
                }
                else if (got.message.isNoteOff())
                {
                    ++noteOffs;
                }
            }
        }
    };

    host.bpm = 120.0;
    host.playing = false;
    play (3);              // stopped: nothing sounds
    EXPECT_EQ (noteOns, 0);

    host.playing = true;   // starts at beat 0 on sample 1536
    // 60 blocks cover about 1.28 beats: notes 60, 64 and 65 start, and 65, which lasts until beat
    // 1.9, is still sounding when the host jumps.
    play (60);
    ASSERT_GE (firstNoteOn, 0);
    // Beat 0.25 at 120 bpm is 6000 samples after the start (within the engine's one-sample rounding).
    EXPECT_NEAR ((double) firstNoteOn, 1536.0 + 6000.0, 1.0);

    host.ppq = 4.0;        // the host jumps forward
    play (30);
    host.looping = true;   // and loops back to the start
    host.loopStartPpq = 0.0;
    host.loopEndPpq = 4.0;
    host.ppq = 0.0;
    // The position was set by hand, and 40 blocks only get to about beat 0.85, so the loop end at
    // beat 4 is not crossed. What this part covers is the jump backwards with looping on.
    play (40);
    host.playing = false;  // stops
    play (5);
    host.playing = true;   // and plays again from beat 2
    host.ppq = 2.0;
    play (30);

    // These bounds keep two silent sides from passing as equal. By the beats covered, seven notes
    // start: 60, 64 and 65, then 67 after the jump, 60 and 64 again in the loop, and 62 after the
    // restart.
    EXPECT_GE (noteOns, 5);
    EXPECT_GE (noteOffs, 4);
}

// Plays the same note with the host switch on and off. The bridge must send its note-on once
// either way, while the host gets MIDI only with the switch on.
TEST (ProcessBlock, HostMidiOutputOffStillFeedsTheHardwareBridge)
{
    for (const bool hostOutput : { true, false })
    {
        // The ports and the clock are declared ahead of the processor that uses them, so they are
        // destroyed after it.
        nvtest::FakeMidiPorts ports;
        ports.outputNames = { "Synth Out" };
        nvtest::FakeMillisecondClock clock;
        NorvalentoAudioProcessor processor (ports, clock, MidiBridgeOut::Drive::caller);
        ASSERT_TRUE (processor.openMidiOutput ("Synth Out"));
        processor.midiOutputEnabled = hostOutput;
        processor.noteStore.addNoteWithData (sketchNote (60, 0.1, 0.2));

        nvtest::ProcessorDriver driver (processor, kRate, kBlock);
        driver.playHead.playing = true;
        // 30 blocks are 0.64 beats, enough for the note to start at beat 0.1 and end at 0.3.
        driver.run (30);
        // With Drive::caller it is up to the test to empty the bridge's ring, so this has to come
        // before the sent messages are read.
        processor.midiBridge.drainRing();

        const auto sent = ports.sentMessages();
        const auto isNote60On = [] (const juce::MidiMessage& m) { return m.isNoteOn() && m.getNoteNumber() == 60; };
        EXPECT_EQ (std::count_if (sent.begin(), sent.end(), isNote60On), 1) << "host output " << hostOutput;

        if (hostOutput)
            EXPECT_FALSE (driver.output().empty());
        else
            EXPECT_TRUE (driver.output().empty());
    }
}

// A key let go during a suspension would hang if its note-off were dropped. The message has to
// stay queued through the suspended blocks and go out in the first block after them.
TEST (ProcessBlock, HardwareNoteOffArrivingWhileSuspendedIsNotLost)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    processor.hardwareMidiIn.midiInputActive = true;

    // Looks for key 60 in what the driver has gathered since the last clearOutput, either as a
    // note-on or as a note-off.
    const auto holds = [&] (bool on) {
        return std::any_of (driver.output().begin(), driver.output().end(), [on] (const nvtest::TimedMidi& m) {
            return m.message.getNoteNumber() == 60 && (on ? m.message.isNoteOn() : m.message.isNoteOff());
        });
    };

    processor.hardwareMidiIn.handleIncomingMidiMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    driver.run (1);
    EXPECT_TRUE (holds (true));

    processor.suspendProcessing (true);
    processor.hardwareMidiIn.handleIncomingMidiMessage ("Keys", juce::MidiMessage::noteOff (1, 60));
    driver.clearOutput();
    driver.run (3);
    EXPECT_TRUE (driver.output().empty());
    EXPECT_EQ (processor.hardwareMidiIn.getNumWaiting(), 1);

    processor.suspendProcessing (false);
    driver.run (1);
    EXPECT_TRUE (holds (false));
    EXPECT_EQ (processor.hardwareMidiIn.getNumWaiting(), 0);
}

// The whole flood arrives before the first block, which takes its limit and leaves exactly 100
// messages for the second. The final output size shows that the total came through, with the
// excess delayed and not dropped.
TEST (ProcessBlock, AFloodOfHardwareMidiWaitsForLaterBlocks)
{
    NorvalentoAudioProcessor processor;
    processor.useBuiltInSynth = true;
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    processor.hardwareMidiIn.midiInputActive = true;
    const int flood = NorvalentoAudioProcessor::kMaxHardwareMessagesPerBlock + 100;

    for (int i = 0; i < flood; ++i)
        processor.hardwareMidiIn.handleIncomingMidiMessage ("Keys", juce::MidiMessage::controllerEvent (1, 1, i % 128));

    driver.run (1);
    EXPECT_EQ (processor.hardwareMidiIn.getNumWaiting(), 100);
    driver.run (1);
    EXPECT_EQ (processor.hardwareMidiIn.getNumWaiting(), 0);
    EXPECT_EQ ((int) driver.output().size(), flood);
}

// Two sources sound before the panic, a host key on channel 3 and a preview on channel 16, so that
// both kinds of release show up in the sequence.
TEST (ProcessBlock, PanicSendsItsSequenceToTheHost)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);

    juce::MidiBuffer held;
    held.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 90), 0);
    driver.run (1, held); // forwarded to the built-in synth: a sounding key
    processor.pushPreviewMidi (juce::MidiMessage::noteOn (16, 72, (juce::uint8) 90));
    driver.run (1);

    processor.panicRequested = true;
    driver.clearOutput();
    driver.run (1);
    const auto& out = driver.output();
    // 35 is two note-offs for the preview, one for the held key, and controllers 120 and 123 on
    // each of 16 channels: 2 + 1 + 32.
    ASSERT_GE (out.size(), 35u);

    // The tail after the engine's own all-notes-off: previews, sounding keys, then 120/123 per channel.
    const size_t tail = out.size() - 35;
    EXPECT_TRUE (out[tail].message.isNoteOff() && out[tail].message.getChannel() == 16 && out[tail].message.getNoteNumber() == 72);
    // The preview was struck on channel 16 only, yet its release goes to channel 14 as well; in
    // pitch-wheel mode the second release goes to channel 1 instead.
    EXPECT_TRUE (out[tail + 1].message.isNoteOff() && out[tail + 1].message.getChannel() == 14);
    EXPECT_TRUE (out[tail + 2].message.isNoteOff() && out[tail + 2].message.getChannel() == 3 && out[tail + 2].message.getNoteNumber() == 50);

    for (int channel = 1; channel <= 16; ++channel)
    {
        // Channel 1 sits at tail + 3 and tail + 4, channel 16 at tail + 33 and tail + 34, which
        // are the last two messages of the block.
        const auto& soundOff = out[tail + 3 + (size_t) (channel - 1) * 2].message;
        const auto& notesOff = out[tail + 4 + (size_t) (channel - 1) * 2].message;
        EXPECT_TRUE (soundOff.isControllerOfType (120) && soundOff.getChannel() == channel);
        EXPECT_TRUE (notesOff.isControllerOfType (123) && notesOff.getChannel() == channel);
    }

    driver.clearOutput();
    driver.run (1);
    EXPECT_TRUE (driver.output().empty()); // nothing was left sounding
}

// The measured blocks run from about beat 0.17 to 0.51, so they do real work: notes start at beats
// 0.25 and 0.5, and the first note ends at 0.5.
TEST (ProcessBlock, UnchangedSketchAllocatesNothingAndNeverWaits)
{
    NorvalentoAudioProcessor processor;

    for (int i = 0; i < 32; ++i)
        processor.noteStore.addNoteWithData (sketchNote (48 + i % 24, i * 0.25, 0.5, true));

    const int lane = processor.noteStore.addCcLane (11, "Expression");
    processor.noteStore.replaceCcLanePoints (lane, { { 0.0, 0.0 }, { 8.0, 1.0 } });

    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    driver.playHead.playing = true;
    driver.run (8); // warm-up: the first blocks expand the sketch and size host-side buffers

    // The buffers are made and sized before the counters start, or the test's own allocations
    // would be counted. Calling processBlock directly also keeps the driver's gathering of output
    // out of the measurement.
    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int i = 0; i < 16; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        // A direct call bypasses driver.run, so the host has to be moved on here, or each block
        // would play the same beats again.
        driver.playHead.advance (kBlock, kRate);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    // Guards the zeros above: a transport that stood still would pass them without playing a note.
    EXPECT_TRUE (processor.effectivePlaying.load());
}

TEST (ProcessBlock, OutputModeTwoIsPitchWheelEverywhere)
{
    // From a document, and stored past the setter: the engine, the recorder's bend range and
    // panic's preview note-off all take 2 as the pitch-wheel mode.
    for (const bool fromDocument : { true, false })
    {
        NorvalentoAudioProcessor processor;

        if (fromDocument)
        {
            const auto state = nvtest::stateFromXml ("<Norvalento midiOutputMode=\"2\" monoBendRange=\"7\"/>");
            processor.setStateInformation (state.getData(), (int) state.getSize());
            // Loading turns 2 into 1, while the direct write in the other branch leaves 2 in
            // place. Everything below has to treat both values alike.
            EXPECT_EQ (processor.midiOutputMode.load(), 1);
        }
        else
        {
            processor.midiOutputMode = 2;
            processor.monoBendRange = 7;
        }

        EXPECT_TRUE (processor.isMonoBendOutput());
        EXPECT_EQ (processor.getMpeBendRange(), 7) << fromDocument;

        processor.noteStore.addNoteWithData (sketchNote (60, 0.1, 4.0, true));
        nvtest::ProcessorDriver driver (processor, kRate, kBlock);
        driver.playHead.playing = true;
        // 12 blocks reach about beat 0.26, well past the start of the note at 0.1.
        driver.run (12);

        const auto& played = driver.output();
        EXPECT_TRUE (std::any_of (played.begin(), played.end(), [] (const nvtest::TimedMidi& m) {
            return m.message.isNoteOn() && m.message.getNoteNumber() == 60 && m.message.getChannel() == 1;
        })) << fromDocument;
        EXPECT_TRUE (std::none_of (played.begin(), played.end(), [] (const nvtest::TimedMidi& m) {
            // Messages without a channel report 0 here, so they pass this check.
            return m.message.getChannel() > 1;
        })) << "no member channel in pitch-wheel mode, " << fromDocument;

        processor.pushPreviewMidi (juce::MidiMessage::noteOn (16, 72, (juce::uint8) 90));
        driver.run (1);
        processor.panicRequested = true;
        driver.clearOutput();
        driver.run (1);

        const auto previewOffOn = [&driver] (int channel) {
            return std::any_of (driver.output().begin(), driver.output().end(), [channel] (const nvtest::TimedMidi& m) {
                return m.message.isNoteOff() && m.message.getNoteNumber() == 72 && m.message.getChannel() == channel;
            });
        };

        // The release covers channel 16, where the preview was struck, and channel 1, where
        // pitch-wheel mode plays. Channel 14 belongs to the release in the default mode and must
        // stay silent.
        EXPECT_TRUE (previewOffOn (16)) << fromDocument;
        EXPECT_TRUE (previewOffOn (1)) << fromDocument;
        EXPECT_FALSE (previewOffOn (14)) << fromDocument;
    }
}

// While the host plays, the stamp is the end of the block just processed: 8 + 512 / 48000 * 2,
// about 8.0213. Once it stops, the stamp is transportBeat as stored, with no block length added.
TEST (ProcessBlock, HostFedRecorderIsStampedWithTheBlockEndOrTheOwnTransport)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    ASSERT_TRUE (processor.recorder.isHostInputMode());
    const double blockBeats = kBlock / kRate * 2.0;   // 120 bpm

    driver.playHead.playing = true;
    driver.playHead.ppq = 8.0;
    driver.run (1);
    EXPECT_NEAR (processor.recorder.getLastStampPosition(), 8.0 + blockBeats, 1e-9);

    driver.playHead.playing = false;
    processor.transportBeat = 3.25;
    driver.run (1);
    EXPECT_DOUBLE_EQ (processor.recorder.getLastStampPosition(), 3.25);
}

// Four blocks of 512 samples make 2048, and both the received and the captured count must reach
// that with nothing dropped.
TEST (ProcessBlock, TheSidechainFeedsTheRecorderEveryBlock)
{
    NorvalentoAudioProcessor processor;
    // Done before the driver is built, since JUCE expects the bus layout to be settled before
    // prepareToPlay.
    processor.enableAllBuses(); // the "Voice Sidechain" input, off by default
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    ASSERT_TRUE (processor.recorder.isHostInputMode());
    ASSERT_TRUE (processor.recorder.isAnalysisRunning());

    driver.run (4); // silent, but bus 0 is handed over all the same
    EXPECT_EQ (processor.recorder.hostSampleCount.load(), 4 * kBlock);
    EXPECT_EQ (processor.recorder.capturedTotal.load(), 4 * kBlock);
    EXPECT_EQ (processor.recorder.droppedSamples.load(), 0);
}

// Silence takes both the solo switch and a scan that can play. With either one missing, the long
// note of the sketch must be heard.
TEST (ProcessBlock, ScanSoloSilencesTheSketchWhileTheScanPlays)
{
    const struct { bool solo, playable, hostPlaying, silent; } cases[] = {
        { true, true, true, true },
        { false, true, true, false },
        { true, false, true, false },
    };

    for (const auto& c : cases)
    {
        NorvalentoAudioProcessor processor;
        processor.noteStore.addNoteWithData (sketchNote (69, 0.0, 8.0));
        processor.audioScan.scanSolo = c.solo;

        if (c.playable)
        {
            // Silent audio: what is heard of the scan itself is not this test's question.
            processor.audioScan.setSamples (std::vector<float> (4800, 0.0f), 48000.0);
            processor.audioScan.playbackEnabled = true;
        }

        nvtest::ProcessorDriver driver (processor, kRate, kBlock);
        driver.playHead.playing = c.hostPlaying;
        // Four blocks are 2048 samples, which stay inside the 4800-sample scan and the eight-beat
        // note, so neither has ended when the level is read.
        driver.run (4);

        const float level = driver.lastAudio().getMagnitude (0, 0, kBlock);
        EXPECT_EQ (level == 0.0f, c.silent) << "solo " << c.solo << ", playable " << c.playable;
    }
}

// Takes keys through note-on, a note-on of velocity 0 and all-notes-off, each in a block of its
// own, and reads the shared key bits after each.
TEST (ProcessBlock, KeysHeldOnTheMidiInputAreKeptForTheKeyboardWithoutAllocating)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    driver.run (4);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // The bits above the lowest six pick the word and the lowest six pick the bit: key 5 is bit 5
    // of word 0, key 100 is bit 36 of word 1.
    const auto held = [&processor] (int key) {
        return (processor.heldInputNotes[(size_t) (key >> 6)].load() >> (key & 63) & 1) != 0;
    };

    // The messages are added before the counter starts, so only processBlock is measured. All of
    // them land on sample 0 in the order given.
    const auto block = [&] (std::initializer_list<juce::MidiMessage> messages) {
        midi.clear();
        for (const auto& message : messages)
            midi.addEvent (message, 0);

        nvtest::AllocationCounter allocations;
        processor.processBlock (audio, midi);
        EXPECT_EQ (allocations.count(), 0u);
    };

    block ({ juce::MidiMessage::noteOn (1, 5, (juce::uint8) 100), juce::MidiMessage::noteOn (3, 100, (juce::uint8) 90) });
    EXPECT_TRUE (held (5));
    EXPECT_TRUE (held (100));
    EXPECT_FALSE (held (6));

    // A note-on of velocity 0 is a note-off.
    block ({ juce::MidiMessage::noteOn (1, 5, (juce::uint8) 0) });
    EXPECT_FALSE (held (5));
    EXPECT_TRUE (held (100));

    // Sent on channel 3, the channel on which key 100 was struck.
    block ({ juce::MidiMessage::allNotesOff (3) });
    EXPECT_FALSE (held (100));
}

TEST (ProcessBlock, BlocksAfterAStateLoadWhilePlayingAllocateNothingAndNeverWait)
{
    // The sketch as it sounds comes with the note snapshot, expanded when the store published it;
    // the first block after the load only takes it up. Chopped notes are the ones the expansion
    // builds new notes for.
    NorvalentoAudioProcessor source;
    source.noteStore.beginBatch();

    for (int i = 0; i < 400; ++i)
    {
        auto note = sketchNote (40 + i % 40, i * 0.125, 0.5, true);

        // Every tenth note is chopped, 40 of the 400.
        if (i % 10 == 0)
        {
            note.hasChop = true;
            note.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        }

        source.noteStore.addNoteWithData (note);
    }

    source.noteStore.endBatch();
    juce::MemoryBlock state;
    source.getStateInformation (state);

    NorvalentoAudioProcessor processor;
    // Another sketch plays first, so that the load replaces notes already in use and the old ones
    // have to be freed somewhere.
    processor.noteStore.createNote (60, 0.0, 1.0);
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    driver.playHead.playing = true;
    driver.run (8);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    // The load allocates on its own account and so comes before the counters; what they measure is
    // the work it leaves to the blocks.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int i = 0; i < 8; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        driver.playHead.advance (kBlock, kRate);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (allocations.frees(), 0u) << "the old sketch is let go by the store, not the audio thread";
    EXPECT_EQ (waits.count(), 0u);
    // The sixteenth block ends near beat 0.34, inside the loaded notes that start at 0.125 and
    // 0.25 and last half a beat. No voice here would mean that the blocks were cheap because they
    // played nothing.
    EXPECT_GT (processor.engine.getActiveVoiceCount(), 0) << "the loaded sketch sounds";
}
