#pragma once

#include "voice/AtomicWords.h"

#include <algorithm>

/** The newest Size entries a single writer thread logged, read by other threads without locks.

    Two counters bracket every entry: `started` moves before the entry is written and `published`
    after it. A reader copies the published entries, then looks at `started` again: every entry
    whose slot the writer has begun to reuse since is dropped, so a copy never mixes an overwritten
    entry in, and an idle log gives all Size entries. */
template <typename Entry, int Size>
class RecentEntriesLog
{
public:
    static constexpr int kSize = Size;

    /** Writer thread only. No allocation, no waiting. */
    void push (const Entry& entry) noexcept
    {
        const auto n = published.load (std::memory_order_relaxed);
        started.store (n + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        entries[(size_t) (n % (std::uint32_t) Size)].store (entry);
        published.store (n + 1, std::memory_order_release);
    }

    /** Copies the entries still in the log, oldest first, into out (room for Size entries) and
        returns how many. */
    int read (Entry* out) const noexcept
    {
        const auto before = published.load (std::memory_order_acquire);
        const auto first = before > (std::uint32_t) Size ? before - (std::uint32_t) Size : 0u;

        for (auto n = first; n < before; ++n)
            out[n - first] = entries[(size_t) (n % (std::uint32_t) Size)].load();

        std::atomic_thread_fence (std::memory_order_acquire);
        const auto after = started.load (std::memory_order_relaxed);
        const auto oldestIntact = std::max (first, after > (std::uint32_t) Size ? after - (std::uint32_t) Size : 0u);

        if (oldestIntact >= before)
            return 0;

        std::copy (out + (oldestIntact - first), out + (before - first), out);
        return (int) (before - oldestIntact);
    }

    /** The entries logged since the last clear. */
    std::uint32_t count() const noexcept { return published.load (std::memory_order_acquire); }

    /** Empties the log; for the writer while no entry is being written. */
    void clear() noexcept
    {
        published.store (0, std::memory_order_release);
        started.store (0, std::memory_order_release);
    }

private:
    std::array<AtomicWords<Entry>, (size_t) Size> entries;
    std::atomic<std::uint32_t> started { 0 }, published { 0 };
};
