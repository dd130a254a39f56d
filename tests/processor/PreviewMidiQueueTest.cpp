#include "processor/PreviewMidiQueue.h"

#include <gtest/gtest.h>

#include <vector>

// Previews that find the ring full wait in order on the message thread; a full queue refuses what
// starts or shapes a sound and keeps what ends one.

namespace
{
using Ring = MidiMessageRing<8>;
using Queue = PreviewMidiQueue<8>;

std::vector<int> drainNoteNumbers (Ring& ring)
{
    std::vector<int> notes;
    ring.drain ([&notes] (const juce::MidiMessage& m, juce::int64) { notes.push_back (m.getNoteNumber()); });
    return notes;
}
} // namespace

TEST (PreviewMidiQueue, WhatTheRingCannotTakeArrivesLaterInItsOrder)
{
    Ring ring;
    Queue queue (ring, 2);

    // Seven slots: note-ons leave two of them free, note-offs may take them.
    for (int note = 60; note < 66; ++note)
        EXPECT_TRUE (queue.push (juce::MidiMessage::noteOn (2, note, (juce::uint8) 100), false));

    EXPECT_EQ (queue.size(), 1u) << "the sixth note-on waits: the last two slots are kept for ends";
    EXPECT_TRUE (queue.push (juce::MidiMessage::noteOff (2, 60), true));
    EXPECT_EQ (queue.size(), 2u) << "a note-off does not overtake what waits before it";

    EXPECT_EQ (drainNoteNumbers (ring), (std::vector<int> { 60, 61, 62, 63, 64 }));
    queue.flush();
    EXPECT_TRUE (queue.isEmpty());
    EXPECT_EQ (drainNoteNumbers (ring), (std::vector<int> { 65, 60 }));
}

TEST (PreviewMidiQueue, AFullQueueRefusesStartsAndControllersButKeepsEveryEnd)
{
    Ring ring;
    Queue queue (ring, 0);

    while (queue.isEmpty())
        queue.push (juce::MidiMessage::channelPressureChange (1, 1), false);

    while (queue.size() < Queue::kCapacity)
        queue.push (juce::MidiMessage::channelPressureChange (1, 1), false);

    const struct
    {
        juce::MidiMessage message;
        bool kept;
    } cases[] = {
        { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), false },
        { juce::MidiMessage::controllerEvent (3, 74, 64), false },
        { juce::MidiMessage::channelPressureChange (3, 127), false },
        { juce::MidiMessage::pitchWheel (3, 9000), false },
        { juce::MidiMessage::noteOff (3, 60), true },
        { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0), true },
        { juce::MidiMessage::pitchWheel (3, 8192), true },
        { juce::MidiMessage::allNotesOff (3), true },
        { juce::MidiMessage::allSoundOff (3), true },
    };

    for (const auto& c : cases)
    {
        const auto before = queue.size();
        EXPECT_EQ (queue.push (c.message, false), c.kept) << c.message.getDescription();
        EXPECT_EQ (queue.size(), before + (c.kept ? 1u : 0u));
    }

    // Ends are bounded too, for an audio thread that has stopped taking anything.
    while (queue.push (juce::MidiMessage::noteOff (3, 60), true))
    {
    }

    EXPECT_EQ (queue.size(), Queue::kEndsCapacity);
}
