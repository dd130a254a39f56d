/*
 * Checks the way of a hardware MIDI message from an opened port through the driver callback into a
 * ring, and from there into the buffer of an audio block. Fake ports stand in for the devices and
 * a hand-moved clock makes idle and stall times exact. Two kinds of state are tested side by side:
 * the wanted and open ports, which decide whether messages are queued, and the tracked names,
 * which record activity even for messages that are not queued. Waiting messages outlive the port
 * they came from and leave the ring when a block drains them.
 */
#include "processor/FakeMidiPorts.h"
#include "processor/FakeMillisecondClock.h"
#include "processor/HardwareMidiInput.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

namespace
{
class HardwareMidiInputTest : public ::testing::Test
{
protected:
    HardwareMidiInputTest()
    {
        // "Busy" is listed but refuses to open, while a name that is not listed at all stands for
        // a missing device. Both ways of failing are needed below.
        ports.inputNames = { "Keys", "Pads", "Busy" };
        ports.refusedNames = { "Busy" };
        midiIn = std::make_unique<HardwareMidiInput> (ports, clock);
    }

    /** Drains everything waiting into a fresh buffer. */
    std::vector<juce::MidiMessage> drainAll (int maxMessages = HardwareMidiInput::kFifoCapacity)
    {
        juce::MidiBuffer buffer;
        // The ring holds at most kFifoCapacity - 1 messages, so the default limit empties it in
        // one call.
        midiIn->drainInto (buffer, maxMessages);
        std::vector<juce::MidiMessage> messages;

        for (const auto event : buffer)
        {
            // Hardware messages carry no time within the block, so they are all placed at its
            // first sample.
            EXPECT_EQ (event.samplePosition, 0);
            messages.push_back (event.getMessage());
        }

        return messages;
    }

    // Must be declared before midiIn. Members are destroyed in reverse order, and an input that is
    // still open removes itself from the ports' list when it is destroyed, so the ports have to
    // live longer.
    nvtest::FakeMidiPorts ports;
    nvtest::FakeMillisecondClock clock;
    std::unique_ptr<HardwareMidiInput> midiIn;
};

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0); }
} // namespace

// The second call succeeds because the port is already open, and neither a second handle nor a
// second wanted entry is made.
TEST_F (HardwareMidiInputTest, EnablingTwiceOpensTheInputOnce)
{
    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));

    EXPECT_EQ (ports.inputOpenCount, 1);
    EXPECT_TRUE (ports.isInputOpen ("Keys"));
    EXPECT_EQ (midiIn->getWantedMidiInputs(), juce::StringArray ("Keys"));
    EXPECT_TRUE (midiIn->midiInputActive.load());
}

// Being wanted and being open are separate: a loaded name stays in the list although its port
// cannot be opened, and a failed attempt adds no new name. Opening "Keys" does not move or double
// its entry.
TEST_F (HardwareMidiInputTest, EnablingReportsWhetherThePortIsOpen)
{
    // A document wanted both ports; neither has been opened yet.
    midiIn->setWantedMidiInputs ({ "Keys", "Gone" });

    EXPECT_FALSE (midiIn->setMidiInputEnabled ("Gone", true));
    EXPECT_FALSE (midiIn->midiInputActive.load());

    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    EXPECT_TRUE (ports.isInputOpen ("Keys"));
    EXPECT_EQ (midiIn->getWantedMidiInputs(), juce::StringArray ({ "Keys", "Gone" }));

    // A port another program holds, or one that is not there: false, nothing changes.
    EXPECT_FALSE (midiIn->setMidiInputEnabled ("Busy", true));
    EXPECT_FALSE (midiIn->setMidiInputEnabled ("Nowhere", true));
    EXPECT_EQ (midiIn->getWantedMidiInputs(), juce::StringArray ({ "Keys", "Gone" }));
    EXPECT_EQ (ports.inputOpenCount, 1);

    // An empty name is accepted either way and changes nothing, so callers need not check for it.
    EXPECT_TRUE (midiIn->setMidiInputEnabled ({}, true));
    EXPECT_TRUE (midiIn->setMidiInputEnabled ({}, false));
    EXPECT_EQ (midiIn->getWantedMidiInputs(), juce::StringArray ({ "Keys", "Gone" }));
}

TEST_F (HardwareMidiInputTest, DisablingClosesThePortAndForgetsTheName)
{
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Pads", true));

    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Keys", false));
    EXPECT_FALSE (ports.isInputOpen ("Keys"));
    // The flag covers all ports together, so it stays set until the last open one is closed.
    EXPECT_TRUE (midiIn->midiInputActive.load());

    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Pads", false));
    EXPECT_FALSE (midiIn->midiInputActive.load());
    EXPECT_TRUE (midiIn->getWantedMidiInputs().isEmpty());

    // A name that is not open is still removed from the wanted list, every time it appears.
    midiIn->setWantedMidiInputs ({ "Gone", "Keys", "Gone" });
    EXPECT_TRUE (midiIn->setMidiInputEnabled ("Gone", false));
    EXPECT_EQ (midiIn->getWantedMidiInputs(), juce::StringArray ("Keys"));
}

TEST_F (HardwareMidiInputTest, TimingAndSystemMessagesNeverReachTheBlockButCountAsActivity)
{
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    // "Pads" comes first and stays silent, so a time stored under the wrong index would show up
    // there.
    midiIn->setTrackedMidiInputNames ({ "Pads", "Keys" });

    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::anyMessages), -1);

    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };
    // All of these begin with a status byte of 0xF0 or above, the range MIDI reserves for system
    // messages, so none belongs to a channel.
    const juce::MidiMessage dropped[] = {
        juce::MidiMessage (0xFE), juce::MidiMessage (0xF8), juce::MidiMessage (0xFA), juce::MidiMessage (0xFC),
        juce::MidiMessage (0xFB), juce::MidiMessage (0xF2, 0x10, 0x00), juce::MidiMessage (sysex, (int) sizeof (sysex)),
    };

    for (const auto& message : dropped)
        ASSERT_TRUE (ports.play ("Keys", message));

    EXPECT_EQ (midiIn->getNumWaiting(), 0);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::anyMessages), 0);
    // The two activity kinds are timed separately: system traffic shows that the device is alive
    // but not that anyone plays it.
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::channelMessages), -1);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Pads", HardwareMidiInput::ActivityTable::anyMessages), -1);

    clock.advance (30);
    ASSERT_TRUE (ports.play ("Keys", noteOn (60)));
    ASSERT_TRUE (ports.play ("Keys", juce::MidiMessage::controllerEvent (1, 1, 64)));
    clock.advance (12);

    // Idle time runs from the latest message, so it is 12 and not the 42 ms since the system
    // messages.
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::channelMessages), 12);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::anyMessages), 12);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Nowhere", HardwareMidiInput::ActivityTable::anyMessages), -1);

    const auto messages = drainAll();
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_TRUE (messages[0].isNoteOn());
    EXPECT_TRUE (messages[1].isController());
}

// Times belong to names, not to places in the list. "Pads" moves from second to first and keeps
// 100 + 5 = 105 ms, "Keys" moves from first to third and keeps 5, and the new name between them
// starts at -1.
TEST_F (HardwareMidiInputTest, RewritingTrackedNamesKeepsEachDevicesTimes)
{
    midiIn->setTrackedMidiInputNames ({ "Keys", "Pads" });
    // Calls the callback without opening a port: activity is recorded all the same, although
    // nothing is queued.
    midiIn->handleIncomingMidiMessage ("Pads", noteOn (60));
    clock.advance (100);
    midiIn->handleIncomingMidiMessage ("Keys", noteOn (61));
    clock.advance (5);

    midiIn->setTrackedMidiInputNames ({ "Pads", "New", "Keys" });
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Pads", HardwareMidiInput::ActivityTable::channelMessages), 105);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Keys", HardwareMidiInput::ActivityTable::channelMessages), 5);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("New", HardwareMidiInput::ActivityTable::anyMessages), -1);

    // Only the first sixteen names are tracked.
    juce::StringArray many;
    for (int i = 0; i < 20; ++i)
        many.add ("Port " + juce::String (i));
    midiIn->setTrackedMidiInputNames (many);
    // "Port 15" is the sixteenth name because counting starts at 0, so it is the last one tracked.
    midiIn->handleIncomingMidiMessage ("Port 15", noteOn (60));
    midiIn->handleIncomingMidiMessage ("Port 16", noteOn (60));
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Port 15", HardwareMidiInput::ActivityTable::anyMessages), 0);
    EXPECT_EQ (midiIn->getMidiInputIdleMs ("Port 16", HardwareMidiInput::ActivityTable::anyMessages), -1);
}

TEST_F (HardwareMidiInputTest, MessagesWaitUntilABlockDrainsThem)
{
    // Nothing is queued while no input is open.
    midiIn->handleIncomingMidiMessage ("Keys", noteOn (60));
    EXPECT_EQ (midiIn->getNumWaiting(), 0);

    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (ports.play ("Keys", noteOn (60)));
    ASSERT_TRUE (ports.play ("Keys", noteOn (64)));
    ASSERT_TRUE (ports.play ("Keys", noteOff (60)));

    // Blocks that are not processed leave them alone; a block may take only part of them.
    EXPECT_EQ (midiIn->getNumWaiting(), 3);
    // Takes two of three messages, oldest first, and leaves the note-off in the ring.
    auto first = drainAll (2);
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (first[0].getNoteNumber(), 60);
    EXPECT_EQ (first[1].getNoteNumber(), 64);

    // The note-off comes with the next block, even after the port was closed meanwhile.
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", false));
    auto rest = drainAll();
    ASSERT_EQ (rest.size(), 1u);
    EXPECT_TRUE (rest[0].isNoteOff());
    EXPECT_EQ (midiIn->getNumWaiting(), 0);
}

// One slot of the ring stays free to tell full from empty, so of kFifoCapacity + 2 messages
// kFifoCapacity - 1 fit and 3 are counted as lost.
TEST_F (HardwareMidiInputTest, FullRingCountsLostMessages)
{
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));

    for (int i = 0; i < HardwareMidiInput::kFifoCapacity + 2; ++i)
        ports.play ("Keys", noteOn (i % 128));

    EXPECT_EQ (midiIn->getNumWaiting(), HardwareMidiInput::kFifoCapacity - 1);
    EXPECT_EQ (midiIn->midiInDroppedCount.load(), 3);

    const auto messages = drainAll();
    ASSERT_EQ ((int) messages.size(), HardwareMidiInput::kFifoCapacity - 1);
    // The newest messages are the ones dropped. The last one kept has index kFifoCapacity - 2, and
    // its note number follows from the modulo in the loop above.
    EXPECT_EQ (messages.back().getNoteNumber(), (HardwareMidiInput::kFifoCapacity - 2) % 128);

    // The ring runs on around its end.
    ports.play ("Keys", noteOn (1));
    EXPECT_EQ (drainAll().size(), 1u);
}

TEST_F (HardwareMidiInputTest, IgnoringTheHostClearsItsMidiOnlyWhileInputIsActive)
{
    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::controllerEvent (2, 7, 100), 10);
    midiIn->midiInIgnoreHost.store (true);

    // The ignore flag is already set, but with no open input the host's controller has to survive,
    // or the plugin would get no MIDI at all.
    midiIn->drainInto (host);
    EXPECT_EQ (host.getNumEvents(), 1);

    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (ports.play ("Keys", noteOn (62)));
    midiIn->drainInto (host);
    // One event again, but a different one: the controller was cleared before the hardware note
    // was added.
    ASSERT_EQ (host.getNumEvents(), 1);
    EXPECT_TRUE ((*host.begin()).getMessage().isNoteOn());

    midiIn->midiInIgnoreHost.store (false);
    ASSERT_TRUE (ports.play ("Keys", noteOn (63)));
    midiIn->drainInto (host);
    // The buffer still holds note 62 from the previous drain. With the flag off it is kept and
    // note 63 joins it.
    EXPECT_EQ (host.getNumEvents(), 2);
}

TEST_F (HardwareMidiInputTest, BlockTimesAndAudioStall)
{
    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::controllerEvent (1, 1, 3), 0);
    midiIn->markBlockStart (host);
    EXPECT_EQ (midiIn->lastBlockTimeMs.load(), clock.getMillisecondCounter());
    // A controller alone does not count as host MIDI here, so the time stays at 0, which means
    // never. The note-off added next does count.
    EXPECT_EQ (midiIn->lastHostMidiTimeMs.load(), 0u);

    host.addEvent (noteOff (40), 5);
    clock.advance (3);
    midiIn->markBlockStart (host);
    EXPECT_EQ (midiIn->lastHostMidiTimeMs.load(), clock.getMillisecondCounter());

    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (ports.play ("Keys", noteOn (60)));

    // The limit itself is still allowed: the stall begins one millisecond later, counted from the
    // last marked block.
    clock.advance (HardwareMidiInput::kAudioStallMs);
    EXPECT_FALSE (midiIn->isAudioStalledForMidiInput());
    clock.advance (1);
    EXPECT_TRUE (midiIn->isAudioStalledForMidiInput());

    drainAll();
    // The clock has not moved and no new block was marked. The stall ends because nothing is
    // waiting any more.
    EXPECT_FALSE (midiIn->isAudioStalledForMidiInput());
}

TEST_F (HardwareMidiInputTest, CallbackAndDrainNeitherAllocateNorWait)
{
    ASSERT_TRUE (midiIn->setMidiInputEnabled ("Keys", true));
    midiIn->setTrackedMidiInputNames ({ "Keys" });
    // The name, the message and the buffer space are prepared before counting starts, so that
    // their own allocations are not blamed on the callback or the drain.
    const juce::String source ("Keys");
    const auto message = noteOn (60);
    juce::MidiBuffer host;
    host.ensureSize (4096);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    // Calls the callback directly, so the fake port's own work stays out of the counts. The
    // tracked name makes the activity update run too.
    for (int i = 0; i < 64; ++i)
        midiIn->handleIncomingMidiMessage (source, message);

    midiIn->markBlockStart (host);
    midiIn->drainInto (host);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    // All 64 events must have arrived; otherwise a path that did nothing would also pass the two
    // checks above.
    EXPECT_EQ (host.getNumEvents(), 64);
}
