#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** A single-producer, single-consumer ring of MIDI messages with a 64-bit time stamp each, for
    handing MIDI from one thread (the interface, the voice analysis thread) to the audio block.

    The ring is full when the slot after the write index is the read index, so it holds
    Capacity - 1 messages. A push into a full ring drops the message. The entry is written before
    the write index is published; the reader publishes its read index after it has used the
    entries. Messages that fit a MidiMessage's inline storage are copied without allocating.
*/
template <int Capacity>
class MidiMessageRing
{
public:
    static_assert (Capacity >= 2, "a ring needs room for one message");

    static constexpr int kCapacity = Capacity;

    /** Producer: queues the message with its stamp; false when the ring was full. */
    bool push (const juce::MidiMessage& message, juce::int64 stamp = 0) noexcept
    {
        return pushLeavingFree (message, 0, stamp);
    }

    /** Producer: queues the message only when at least slotsToLeave slots stay free after it,
        so messages that must arrive later still find room; false when it was not queued. */
    bool pushLeavingFree (const juce::MidiMessage& message, int slotsToLeave, juce::int64 stamp = 0) noexcept
    {
        const int write = writeIndex.load (std::memory_order_relaxed);
        const int next = (write + 1) % Capacity;
        const int waiting = (write - readIndex.load (std::memory_order_acquire) + Capacity) % Capacity;

        if (waiting + 1 + slotsToLeave > Capacity - 1)
            return false;

        auto& entry = entries[static_cast<size_t> (write)];
        entry.message = message;
        entry.stamp = stamp;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer: calls onMessage (const juce::MidiMessage&, juce::int64 stamp) for every waiting
        message, oldest first, then publishes the read index. Returns the number handed out. */
    template <typename Callback>
    int drain (Callback&& onMessage) noexcept
    {
        int read = readIndex.load (std::memory_order_relaxed);
        const int write = writeIndex.load (std::memory_order_acquire);
        int count = 0;

        while (read != write)
        {
            const auto& entry = entries[static_cast<size_t> (read)];
            onMessage (entry.message, entry.stamp);
            read = (read + 1) % Capacity;
            ++count;
        }

        readIndex.store (read, std::memory_order_release);
        return count;
    }

    /** Consumer: copies up to maxMessages waiting messages, oldest first, into out without taking
        them; returns the number copied. */
    int peek (juce::MidiMessage* out, int maxMessages) const noexcept
    {
        int read = readIndex.load (std::memory_order_relaxed);
        const int write = writeIndex.load (std::memory_order_acquire);
        int count = 0;

        while (read != write && count < maxMessages)
        {
            out[count++] = entries[static_cast<size_t> (read)].message;
            read = (read + 1) % Capacity;
        }

        return count;
    }

    /** Consumer: drops every waiting message. */
    void discardAll() noexcept
    {
        readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release);
    }

    /** Consumer: the stamp of the oldest waiting message; false when the ring is empty. */
    bool peekOldestStamp (juce::int64& stamp) const noexcept
    {
        const int read = readIndex.load (std::memory_order_relaxed);

        if (read == writeIndex.load (std::memory_order_acquire))
            return false;

        stamp = entries[static_cast<size_t> (read)].stamp;
        return true;
    }

    int getNumWaiting() const noexcept
    {
        const int write = writeIndex.load (std::memory_order_acquire);
        const int read = readIndex.load (std::memory_order_acquire);
        return (write - read + Capacity) % Capacity;
    }

private:
    struct Entry
    {
        juce::MidiMessage message;
        juce::int64 stamp = 0;
    };

    std::array<Entry, static_cast<size_t> (Capacity)> entries;
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
};
