#pragma once

#include "processor/MidiMessageRing.h"

#include <deque>

/** Preview messages the interface sends while the preview ring is full, kept on the message
    thread in their order and handed to the ring as the audio thread makes room.

    A chord audition that moves twice inside one audio block, or a release that stops a large
    chord and then clears every member channel, can send more than the ring holds at once. Without
    this queue the ring would refuse the overflow and a refused note-off leaves a note hanging.
    While anything waits here, new messages queue behind it so that nothing overtakes an older
    message. The queue is bounded: once it is full it refuses what only starts or shapes a sound
    (note-ons, controllers, bends off centre, pressure) and keeps what ends one (note-offs, the
    centred bend, All Notes Off, All Sound Off). Those are bounded too, at a far larger count, which
    only a stopped audio thread that takes nothing from the ring can reach.

    Message thread only. */
template <int RingCapacity>
class PreviewMidiQueue
{
public:
    /** Messages that may wait before anything but an end of a sound is refused. */
    static constexpr size_t kCapacity = 256;
    /** Messages that may wait at all. */
    static constexpr size_t kEndsCapacity = 4096;

    PreviewMidiQueue (MidiMessageRing<RingCapacity>& ringToFeed, int slotsKeptForEnds)
        : ring (ringToFeed), keptForEnds (slotsKeptForEnds) {}

    /** Hands the message to the ring, or queues it behind the messages still waiting. A message
        allowed into the slots kept for ends may fill the ring to its last slot. False when the
        queue refused it. */
    bool push (const juce::MidiMessage& message, bool mayUseKeptSlots)
    {
        flush();

        if (waiting.empty() && ring.pushLeavingFree (message, mayUseKeptSlots ? 0 : keptForEnds))
            return true;

        const size_t limit = endsSound (message) ? kEndsCapacity : kCapacity;

        if (waiting.size() >= limit)
            return false;

        waiting.push_back ({ message, mayUseKeptSlots });
        return true;
    }

    /** Moves waiting messages into the ring, oldest first, until the ring refuses one. */
    void flush()
    {
        while (! waiting.empty())
        {
            const auto& next = waiting.front();

            if (! ring.pushLeavingFree (next.message, next.mayUseKeptSlots ? 0 : keptForEnds))
                return;

            waiting.pop_front();
        }
    }

    bool isEmpty() const noexcept { return waiting.empty(); }
    size_t size() const noexcept { return waiting.size(); }

    /** What ends a sound or puts a channel back as it was: kept while the queue is full. */
    static bool endsSound (const juce::MidiMessage& message)
    {
        return message.isNoteOff() || message.isAllNotesOff() || message.isAllSoundOff()
            || (message.isPitchWheel() && message.getPitchWheelValue() == 8192);
    }

private:
    struct Waiting
    {
        juce::MidiMessage message;
        bool mayUseKeptSlots = false;
    };

    MidiMessageRing<RingCapacity>& ring;
    const int keptForEnds;
    std::deque<Waiting> waiting;
};
