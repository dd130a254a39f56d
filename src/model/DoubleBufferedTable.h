#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/** A table that one writer thread publishes and one reader thread uses without locks: two halves
    in place, an active index and the reader's in-use mark.

    The writer fills a half that is neither active nor marked and then makes it the active one;
    a half is never written while the reader may hold it. With two halves, a second publication
    that comes while the reader still holds the half a first one retired finds no free half: it is
    refused, and the writer tries again later (its next timer tick), never waiting on the reader.

    The reader marks the active half in its in-use slot and loads the active index again until
    both agree, so a half it confirmed cannot have been picked by a writer that checked the mark
    before it was set: such a writer's target was not active then and stays inactive until filled.

    Both sides allocate nothing; exactly one writer thread and one reader thread. */
template <typename Table>
class DoubleBufferedTable
{
public:
    static constexpr int kNone = -1;

    DoubleBufferedTable() = default;
    DoubleBufferedTable (const DoubleBufferedTable&) = delete;
    DoubleBufferedTable& operator= (const DoubleBufferedTable&) = delete;

    //==============================================================================================
    // Writer side.

    /** Calls fill (Table&) on a free half, which it must write whole, and makes that half the
        active one. False, without calling fill, when the reader holds the only inactive half. */
    template <typename Fill>
    bool tryPublishWith (Fill&& fill)
    {
        const int target = freeHalf();

        if (target == kNone)
            return false;

        fill (halves[(std::size_t) target]);
        active.store (target, std::memory_order_seq_cst);
        return true;
    }

    /** Publishes a copy of table; false when no half is free (see tryPublishWith). */
    bool tryPublish (const Table& table)
    {
        return tryPublishWith ([&table] (Table& half) { half = table; });
    }

    /** No table is active any more; the reader finishes with the one it holds. */
    void withdraw() noexcept { active.store (kNone, std::memory_order_seq_cst); }

    /** The active half, 0 or 1, or kNone. */
    int getActiveIndex() const noexcept { return active.load (std::memory_order_seq_cst); }

    //==============================================================================================
    // Reader side.

    /** Marks and returns the active table, or nullptr when none is; valid until release().
        no allocation, no waiting */
    const Table* acquire() noexcept
    {
        // Repeats only when a publication lands between the two loads.
        for (;;)
        {
            const int index = active.load (std::memory_order_seq_cst);
            inUse.store (index, std::memory_order_seq_cst);

            if (active.load (std::memory_order_seq_cst) != index)
                continue;

            if (index == kNone)
                return nullptr;

            return &halves[(std::size_t) index];
        }
    }

    /** Clears the in-use mark. no allocation, no waiting */
    void release() noexcept { inUse.store (kNone, std::memory_order_seq_cst); }

private:
    int freeHalf() const noexcept
    {
        const int current = active.load (std::memory_order_seq_cst);
        const int marked = inUse.load (std::memory_order_seq_cst);

        for (int half = 0; half < 2; ++half)
            if (half != current && half != marked)
                return half;

        return kNone;
    }

    std::array<Table, 2> halves {};
    std::atomic<int> active { kNone };
    std::atomic<int> inUse { kNone };
};
