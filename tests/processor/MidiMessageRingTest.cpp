/*
 * Checks a fixed-size ring that carries MIDI messages with a time stamp from push to drain. One
 * place always stays free, so a ring of 32 holds 31 messages, and a push into a full ring is
 * refused without touching what waits. drain hands the messages to a callback in the order they
 * came and leaves the ring empty.
 */
#include "processor/MidiMessageRing.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// For a message that is not a note, the value is just its first data byte, so with pitch bends
// only the number of entries means something.
std::vector<int> drainNotes (MidiMessageRing<32>& ring)
{
    std::vector<int> notes;
    ring.drain ([&] (const juce::MidiMessage& message, juce::int64) { notes.push_back (message.getNoteNumber()); });
    return notes;
}
} // namespace

TEST (MidiMessageRing, PreviewRingHoldsThirtyOneAndDropsTheRest)
{
    MidiMessageRing<32> previews;
    int accepted = 0;

    // Notes 40 to 72 are offered. The first 31, up to note 70, are kept and the last two refused.
    for (int i = 0; i < 33; ++i)
        accepted += previews.push (juce::MidiMessage::noteOn (16, 40 + i, (juce::uint8) 90)) ? 1 : 0;

    EXPECT_EQ (accepted, 31);
    EXPECT_EQ (previews.getNumWaiting(), 31);

    const auto notes = drainNotes (previews);
    ASSERT_EQ (notes.size(), 31u);
    EXPECT_EQ (notes.front(), 40);
    EXPECT_EQ (notes.back(), 70);
    EXPECT_EQ (previews.getNumWaiting(), 0);

    // Room again, across the end of the array, in order.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE (previews.push (juce::MidiMessage::noteOff (16, i)));

        const auto again = drainNotes (previews);
        ASSERT_EQ (again.size(), 20u);
        EXPECT_EQ (again.front(), 0);
        EXPECT_EQ (again.back(), 19);
    }
}

TEST (MidiMessageRing, APushMayLeaveRoomForLaterMessages)
{
    MidiMessageRing<32> previews;
    int bends = 0;

    for (int i = 0; i < 40; ++i)
        bends += previews.pushLeavingFree (juce::MidiMessage::pitchWheel (16, i), 5) ? 1 : 0;

    // 31 places less the 5 left free make 26. A plain push may still use those 5, and the sixth
    // one fails.
    EXPECT_EQ (bends, 26);

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (previews.push (juce::MidiMessage::noteOff (16, i))) << i;

    EXPECT_FALSE (previews.push (juce::MidiMessage::noteOff (16, 5)));
    EXPECT_EQ (drainNotes (previews).size(), 31u);
}

TEST (MidiMessageRing, LiveRingKeepsStampsAndCanBeDiscarded)
{
    MidiMessageRing<256> live;
    juce::int64 stamp = 0;
    EXPECT_FALSE (live.peekOldestStamp (stamp));

    live.push (juce::MidiMessage::pitchWheel (16, 9000), 1000);
    live.push (juce::MidiMessage::channelPressureChange (16, 40), 1500);
    ASSERT_TRUE (live.peekOldestStamp (stamp));
    // Peeking does not remove: the drain below still delivers both messages, the oldest first.
    EXPECT_EQ (stamp, 1000);

    std::vector<juce::int64> stamps;
    live.drain ([&] (const juce::MidiMessage&, juce::int64 s) { stamps.push_back (s); });
    EXPECT_EQ (stamps, (std::vector<juce::int64> { 1000, 1500 }));

    live.push (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1), 2000);
    live.discardAll();
    EXPECT_EQ (live.getNumWaiting(), 0);
    EXPECT_EQ (live.drain ([] (const juce::MidiMessage&, juce::int64) {}), 0);
}

TEST (MidiMessageRing, PushAndDrainNeitherAllocateNorWait)
{
    MidiMessageRing<256> live;
    const auto message = juce::MidiMessage::controllerEvent (16, 74, 80);
    juce::MidiBuffer out;
    // Space is reserved before counting starts, so adding the 255 short messages to this buffer
    // does not allocate.
    out.ensureSize (4096);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    // 45 of the 300 pushes find the ring full, so refusing is covered by the counts as well.
    for (int i = 0; i < 300; ++i)
        live.push (message, i);

    live.drain ([&] (const juce::MidiMessage& m, juce::int64) { out.addEvent (m, 0); });

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    EXPECT_EQ (out.getNumEvents(), 255);
}
