/*
 * Checks the way of MIDI from an audio block to an output port: enqueueBlock puts messages into a
 * ring, drainRing takes them out and sends them, and fast-changing values are thinned by time on
 * the way. BridgeRig puts fakes in place of the ports and the clock and calls drainRing itself, so
 * times are exact and do not depend on a thread. The last case lets the bridge run its own thread
 * instead. A port must be open before messages are queued, and two counters record what was
 * deferred or dropped and what was skipped as a duplicate.
 */
#include "processor/FakeMidiPorts.h"
#include "processor/FakeMillisecondClock.h"
#include "processor/MidiBridgeOut.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

namespace
{
// Clock value that the millisecond offsets given to drainAt are added to.
constexpr juce::uint32 kStart = 100000;

/** A bridge on fake ports whose sending loop the test runs by hand at chosen times. */
struct BridgeRig
{
    nvtest::FakeMidiPorts ports;
    nvtest::FakeMillisecondClock clock { kStart };
    // Declared last because it is built from the two fakes above: members are constructed in this
    // order and destroyed in reverse. Drive::caller leaves draining to the test.
    MidiBridgeOut bridge { ports, clock, MidiBridgeOut::Drive::caller };

    // "Busy Out" is listed but refuses to open, which separates a port that fails from one that
    // does not exist. A constructor can use EXPECT but not ASSERT, since ASSERT returns a
    // value-less return from the function.
    BridgeRig()
    {
        ports.outputNames = { "Synth Out", "Busy Out" };
        ports.refusedNames = { "Busy Out" };
        EXPECT_TRUE (bridge.openOutput ("Synth Out"));
    }

    // Gives the messages sample positions 0, 1, 2 and so on, which keeps the list order in the
    // buffer. Without a host buffer nothing can count as a duplicate.
    void enqueue (std::initializer_list<juce::MidiMessage> messages, const juce::MidiBuffer& host = {})
    {
        juce::MidiBuffer outgoing;
        int position = 0;

        for (const auto& message : messages)
            outgoing.addEvent (message, position++);

        bridge.enqueueBlock (outgoing, host);
    }

    /** Runs the sending loop once at kStart + ms and returns what it sent. */
    std::vector<juce::MidiMessage> drainAt (juce::uint32 ms)
    {
        // The clock is set before draining because thinning judges by the time of the drain.
        // Clearing the sent list first makes the result hold this pass alone.
        clock.set (kStart + ms);
        ports.clearSent();
        bridge.drainRing();
        return ports.sentMessages();
    }
};

// Sizes are compared first, so memcmp reads no further than the shorter message.
bool sameBytes (const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    return a.getRawDataSize() == b.getRawDataSize()
        && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
}

/** A system-exclusive message of the given length (start and end bytes included). */
juce::MidiMessage sysex (int numBytes, juce::uint8 fill)
{
    // numBytes must be at least 2, so that the start byte 0xF0 and the end byte 0xF7 each have a
    // place of their own.
    std::vector<juce::uint8> bytes ((size_t) numBytes, fill);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return juce::MidiMessage (bytes.data(), numBytes);
}
} // namespace

TEST (MidiBridgeOut, ThinsEachKindAtItsIntervalAtRate100)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage first, second;
        int intervalMs; // MidiBridgeOut::kNeverThinned: both go at once
    };
    const int never = MidiBridgeOut::kNeverThinned;
    // The intervals are 10 ms for pitch bend, 20 ms for channel pressure and CC74, and 40 ms for
    // the other thinned controllers. Messages that act as single events or as steps of a sequence
    // must all arrive: losing a note off leaves a note hanging, and losing an RPN or data entry
    // step sets the wrong value.
    const Case cases[] = {
        { "pitch bend", juce::MidiMessage::pitchWheel (2, 9000), juce::MidiMessage::pitchWheel (2, 9100), 10 },
        { "channel pressure", juce::MidiMessage::channelPressureChange (3, 10), juce::MidiMessage::channelPressureChange (3, 20), 20 },
        { "slide (CC74)", juce::MidiMessage::controllerEvent (4, 74, 1), juce::MidiMessage::controllerEvent (4, 74, 2), 20 },
        { "mod wheel (CC1)", juce::MidiMessage::controllerEvent (1, 1, 1), juce::MidiMessage::controllerEvent (1, 1, 2), 40 },
        { "pan (CC10)", juce::MidiMessage::controllerEvent (5, 10, 1), juce::MidiMessage::controllerEvent (5, 10, 2), 40 },
        { "CC71", juce::MidiMessage::controllerEvent (1, 71, 1), juce::MidiMessage::controllerEvent (1, 71, 2), 40 },
        { "CC110", juce::MidiMessage::controllerEvent (16, 110, 1), juce::MidiMessage::controllerEvent (16, 110, 2), 40 },
        { "sustain (CC64)", juce::MidiMessage::controllerEvent (1, 64, 127), juce::MidiMessage::controllerEvent (1, 64, 0), never },
        { "data entry (CC6)", juce::MidiMessage::controllerEvent (1, 6, 48), juce::MidiMessage::controllerEvent (1, 6, 2), never },
        { "data entry LSB (CC38)", juce::MidiMessage::controllerEvent (1, 38, 1), juce::MidiMessage::controllerEvent (1, 38, 2), never },
        { "RPN (CC100)", juce::MidiMessage::controllerEvent (1, 100, 0), juce::MidiMessage::controllerEvent (1, 100, 1), never },
        { "all notes off (CC123)", juce::MidiMessage::controllerEvent (1, 123, 0), juce::MidiMessage::controllerEvent (2, 123, 0), never },
        { "note on", juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100), never },
        { "note off", juce::MidiMessage::noteOff (2, 60, (juce::uint8) 0), juce::MidiMessage::noteOff (2, 61, (juce::uint8) 0), never },
        { "program change", juce::MidiMessage::programChange (1, 5), juce::MidiMessage::programChange (1, 6), never },
        { "poly pressure", juce::MidiMessage::aftertouchChange (1, 60, 5), juce::MidiMessage::aftertouchChange (1, 60, 6), never },
        { "start and stop", juce::MidiMessage::midiStart(), juce::MidiMessage::midiStop(), never },
        { "system exclusive", sysex (6, 0x01), sysex (6, 0x02), never },
    };

    for (const auto& c : cases)
    {
        // A new rig per case, so no slot remembers a send time or a held value from the case
        // before.
        BridgeRig rig;
        rig.bridge.midiOutRate.store (100);
        // The last argument is the base interval of 10 ms, which the table's 10, 20 and 40 take
        // once, twice and four times.
        EXPECT_EQ (MidiBridgeOut::thinningIntervalMs (c.second.getRawData(), c.second.getRawDataSize(), 10), c.intervalMs) << c.name;

        rig.enqueue ({ c.first });
        auto sent = rig.drainAt (0);
        ASSERT_EQ (sent.size(), 1u) << c.name;
        EXPECT_TRUE (sameBytes (sent[0], c.first)) << c.name;

        rig.enqueue ({ c.second });
        // One millisecond after the first message, which is inside every thinning interval of the
        // table.
        sent = rig.drainAt (1);

        if (c.intervalMs == never)
        {
            ASSERT_EQ (sent.size(), 1u) << c.name;
            EXPECT_TRUE (sameBytes (sent[0], c.second)) << c.name;
            EXPECT_EQ (rig.bridge.deferredCount.load(), 0) << c.name;
            continue;
        }

        EXPECT_TRUE (sent.empty()) << c.name;
        EXPECT_EQ (rig.bridge.deferredCount.load(), 1) << c.name;
        // The interval runs from the send at 0 ms, not from the arrival at 1 ms. A 20 ms value is
        // still held at 19 and goes out at 20.
        EXPECT_TRUE (rig.drainAt ((juce::uint32) c.intervalMs - 1).empty()) << c.name;

        sent = rig.drainAt ((juce::uint32) c.intervalMs);
        ASSERT_EQ (sent.size(), 1u) << c.name;
        EXPECT_TRUE (sameBytes (sent[0], c.second)) << c.name;
        // A held value is sent once; a later pass with nothing new stays empty.
        EXPECT_TRUE (rig.drainAt ((juce::uint32) c.intervalMs + 100).empty()) << c.name;
    }
}

TEST (MidiBridgeOut, OfThreeQuickBendsTheFirstAndTheLastAreSent)
{
    BridgeRig rig;
    rig.bridge.midiOutRate.store (100);
    const auto bend1 = juce::MidiMessage::pitchWheel (2, 8300);
    const auto bend2 = juce::MidiMessage::pitchWheel (2, 8400);
    const auto bend3 = juce::MidiMessage::pitchWheel (2, 8500);

    rig.enqueue ({ bend1 });
    auto sent = rig.drainAt (0);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8300);

    rig.enqueue ({ bend2 });
    EXPECT_TRUE (rig.drainAt (1).empty());
    rig.enqueue ({ bend3 });
    // The third bend overwrites the second in the same slot, so 8400 is never sent and the
    // receiver still ends on the latest value.
    EXPECT_TRUE (rig.drainAt (2).empty());

    // Another channel and another controller are slots of their own.
    rig.enqueue ({ juce::MidiMessage::pitchWheel (3, 100), juce::MidiMessage::controllerEvent (2, 2, 9) });
    EXPECT_EQ (rig.drainAt (3).size(), 2u);

    // The first bend went out at 0 ms, so the slot opens at 10 ms. Passes in between do not move
    // that time.
    EXPECT_TRUE (rig.drainAt (9).empty());
    sent = rig.drainAt (10);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getPitchWheelValue(), 8500);
    EXPECT_EQ (sent[0].getChannel(), 2);
    // Counts both held bends, although just one of them was sent in the end.
    EXPECT_EQ (rig.bridge.deferredCount.load(), 2);
}

TEST (MidiBridgeOut, ThinningSlotsAreChannelTimes131PlusTheKind)
{
    // A slot is (channel - 1) * 131 plus the kind: the controller number, 128 for pitch bend or
    // 129 for channel pressure. CC74 on channel 3 gives 2 * 131 + 74 = 336.
    const auto slotOf = [] (const juce::MidiMessage& m) { return MidiBridgeOut::thinningSlot (m.getRawData(), m.getRawDataSize()); };

    EXPECT_EQ (slotOf (juce::MidiMessage::controllerEvent (1, 0, 5)), 0);
    EXPECT_EQ (slotOf (juce::MidiMessage::controllerEvent (3, 74, 5)), 2 * 131 + 74);
    EXPECT_EQ (slotOf (juce::MidiMessage::pitchWheel (16, 0)), 15 * 131 + 128);
    EXPECT_EQ (slotOf (juce::MidiMessage::channelPressureChange (16, 1)), 15 * 131 + 129);
    // -1 marks a message that has no slot and so must not be used as an index.
    EXPECT_EQ (slotOf (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1)), -1);
    EXPECT_EQ (slotOf (juce::MidiMessage::midiClock()), -1);
    // Channel pressure on channel 16 has the highest kind checked here on the highest channel, 15
    // * 131 + 129 = 2094, and must stay inside the slot table.
    EXPECT_LT (slotOf (juce::MidiMessage::channelPressureChange (16, 1)), MidiBridgeOut::kNumThinningSlots);
}

TEST (MidiBridgeOut, RateZeroSendsAtOnceAndKeepsHeldValuesUntilThinningReturns)
{
    BridgeRig rig;
    // The rig leaves the rate at its initial value, with which all three bends go out in one pass.
    rig.enqueue ({ juce::MidiMessage::pitchWheel (1, 1), juce::MidiMessage::pitchWheel (1, 2), juce::MidiMessage::pitchWheel (1, 3) });
    EXPECT_EQ (rig.drainAt (0).size(), 3u);

    rig.bridge.midiOutRate.store (100);
    rig.enqueue ({ juce::MidiMessage::pitchWheel (1, 4), juce::MidiMessage::pitchWheel (1, 5) });
    // Bend 4 is sent and bend 5 is held in the slot, to be sent once its interval is over.
    EXPECT_EQ (rig.drainAt (100).size(), 1u);

    // Thinning off: new values go at once, the held one stays held.
    rig.bridge.midiOutRate.store (0);
    rig.enqueue ({ juce::MidiMessage::controllerEvent (1, 1, 1) });
    auto sent = rig.drainAt (200);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].isController());

    rig.bridge.midiOutRate.store (100);
    // The held bend has been due since 110 ms, so the first pass with thinning back on sends it.
    sent = rig.drainAt (300);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getPitchWheelValue(), 5);

    // Reopening the port forgets what was held.
    rig.enqueue ({ juce::MidiMessage::pitchWheel (1, 6), juce::MidiMessage::pitchWheel (1, 7) });
    EXPECT_EQ (rig.drainAt (400).size(), 1u);
    // Bend 7 was held at this point. Reopening must drop it, or a value meant for the earlier
    // connection would reach the new one.
    ASSERT_TRUE (rig.bridge.openOutput ("Synth Out"));
    EXPECT_TRUE (rig.drainAt (1000).empty());
}

TEST (MidiBridgeOut, SkipsWhatTheHostAlreadyHasUnlessPassingThrough)
{
    const auto played = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    const auto louder = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 101);
    juce::MidiBuffer host;
    // The host has the note at position 77 while the outgoing copy sits at 0, so duplicates are
    // found by their bytes and not by position. One step of velocity is enough to make a message
    // different.
    host.addEvent (played, 77);

    BridgeRig rig;
    rig.enqueue ({ played, louder }, host);
    auto sent = rig.drainAt (0);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sameBytes (sent[0], louder));
    EXPECT_EQ (rig.bridge.duplicatesSkipped.load(), 1);

    rig.bridge.passthrough.store (true);
    rig.enqueue ({ played, louder }, host);
    EXPECT_EQ (rig.drainAt (1).size(), 2u);
    // Passing through skips the comparison, so the count stays at 1.
    EXPECT_EQ (rig.bridge.duplicatesSkipped.load(), 1);
}

TEST (MidiBridgeOut, QueuesNothingWithoutAPortAndNothingStaleAfterReopening)
{
    BridgeRig rig;
    rig.enqueue ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    // Note 60 is still in the ring when the port closes, and note 61 comes while no port is open.
    // Neither may sound after the reopening, and only note 62 does.
    rig.bridge.closeOutput();
    EXPECT_FALSE (rig.bridge.isOutputOpen());
    EXPECT_TRUE (rig.bridge.getOutputName().isEmpty());

    rig.enqueue ({ juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100) });
    ASSERT_TRUE (rig.bridge.openOutput ("Synth Out"));
    EXPECT_TRUE (rig.drainAt (0).empty());

    rig.enqueue ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
    const auto sent = rig.drainAt (1);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getNoteNumber(), 62);
}

TEST (MidiBridgeOut, FullRingDropsTheRestOfTheBlock)
{
    BridgeRig rig;
    juce::MidiBuffer outgoing;
    const int total = MidiBridgeOut::kRingSize + 8;

    for (int i = 0; i < total; ++i)
        outgoing.addEvent (juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 1), i);

    rig.bridge.enqueueBlock (outgoing, {});
    // The ring holds one message less than its size. With kRingSize + 8 messages offered, 9 are
    // dropped and counted.
    EXPECT_EQ (rig.bridge.deferredCount.load(), total - (MidiBridgeOut::kRingSize - 1));

    const auto sent = rig.drainAt (0);
    ASSERT_EQ ((int) sent.size(), MidiBridgeOut::kRingSize - 1);
    // The messages kept are the oldest ones, so the last sent has index kRingSize - 2, and note
    // numbers repeat every 128.
    EXPECT_EQ (sent.back().getNoteNumber(), (MidiBridgeOut::kRingSize - 2) % 128);

    // The ring runs on around its end.
    rig.enqueue ({ juce::MidiMessage::noteOff (1, 5) });
    EXPECT_EQ (rig.drainAt (1).size(), 1u);
}

TEST (MidiBridgeOut, MessagesLongerThanAnEntryAreCountedNotSent)
{
    BridgeRig rig;
    // The long message comes first, which shows that it is passed over alone and does not stop the
    // rest of the block.
    rig.enqueue ({ sysex (MidiBridgeOut::kMaxMessageBytes + 1, 0x11), juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1) });
    const auto sent = rig.drainAt (0);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].isNoteOn());
    EXPECT_EQ (rig.bridge.deferredCount.load(), 1);
}

TEST (MidiBridgeOut, OpeningReportsWhatHappened)
{
    BridgeRig rig;
    EXPECT_EQ (rig.bridge.getOutputName(), "Synth Out");

    // A failed opening also gives up the port that was open before, so the bridge ends with no
    // port and an empty name.
    EXPECT_FALSE (rig.bridge.openOutput ("Busy Out"));
    EXPECT_FALSE (rig.bridge.isOutputOpen());
    EXPECT_TRUE (rig.bridge.getOutputName().isEmpty());

    EXPECT_FALSE (rig.bridge.openOutput ("Nowhere"));
    EXPECT_TRUE (rig.bridge.getOutputName().isEmpty());

    EXPECT_TRUE (rig.bridge.openOutput ("Synth Out"));
    // An empty name asks for no port at all. That counts as success, unlike a name that cannot be
    // found.
    EXPECT_TRUE (rig.bridge.openOutput ({}));
    EXPECT_FALSE (rig.bridge.isOutputOpen());
    EXPECT_FALSE (rig.bridge.isThreadRunning());
}

TEST (MidiBridgeOut, EnqueueingNeitherAllocatesNorWaits)
{
    BridgeRig rig;
    juce::MidiBuffer outgoing, host;

    for (int i = 0; i < 64; ++i)
        outgoing.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 74, i), i);

    host.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    // The buffers are filled before counting starts, so the counts cover enqueueBlock alone. They
    // are read before drainAt, which builds a vector.
    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int block = 0; block < 4; ++block)
        rig.bridge.enqueueBlock (outgoing, host);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    // Four blocks of 64 messages make 256. None is thinned at the initial rate, and the host's
    // note matches none of them.
    EXPECT_EQ (rig.drainAt (0).size(), 256u);
}

TEST (MidiBridgeOut, OwnThreadSendsAndStopsWithThePort)
{
    nvtest::FakeMidiPorts ports;
    ports.outputNames = { "Synth Out" };
    // Without a clock and a drive argument the bridge sends from its own thread, which runs from a
    // successful openOutput until closeOutput.
    MidiBridgeOut bridge (ports);

    EXPECT_FALSE (bridge.isThreadRunning());
    ASSERT_TRUE (bridge.openOutput ("Synth Out"));
    EXPECT_TRUE (bridge.isThreadRunning());
    EXPECT_EQ (bridge.getThreadName(), "Norvalento MIDI out");

    juce::MidiBuffer outgoing;
    outgoing.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    bridge.enqueueBlock (outgoing, {});

    // Bounded wait for the thread to act, not a timing assertion.
    ASSERT_TRUE (ports.messageSent.wait (10000));
    // Read after the wait, because the sending happens on the other thread.
    const auto sent = ports.sentMessages();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getNoteNumber(), 60);

    bridge.closeOutput();
    EXPECT_FALSE (bridge.isThreadRunning());
    EXPECT_TRUE (bridge.getOutputName().isEmpty());
}
