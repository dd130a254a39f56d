#pragma once

#include "voice/AtomicWords.h"

/** One record that a single writer thread publishes again and again and other threads read
    without locks: the sequence counter is odd while the record is written, so a reader that sees
    it odd, or changed by the end of its copy, knows its copy may be torn and leaves it. */
template <typename Record>
class PublishedRecord
{
public:
    /** Writer thread only. No allocation, no waiting. */
    void publish (const Record& record) noexcept
    {
        sequence.fetch_add (1, std::memory_order_relaxed);
        // A reader that sees any word of the new record also sees the odd counter after its copy.
        std::atomic_thread_fence (std::memory_order_release);
        words.store (record);
        sequence.fetch_add (1, std::memory_order_release);
    }

    /** Copies the record into out; false (out untouched) while it was being rewritten. */
    bool read (Record& out) const noexcept
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0)
            return false;

        const auto copy = words.load();
        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) != before)
            return false;

        out = copy;
        return true;
    }

    /** How many records were published: a reader polls it to see a new one. */
    std::uint32_t publications() const noexcept { return sequence.load (std::memory_order_acquire) / 2; }

private:
    AtomicWords<Record> words;
    std::atomic<std::uint32_t> sequence { 0 };
};
