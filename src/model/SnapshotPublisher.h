#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

/** Publishes immutable copies of a writer's data to one real-time reader.

    The writer (which serialises itself with its own mutex) builds a complete new copy, retires
    the previous one, exchanges the published pointer and frees every retired copy except the one
    the reader has marked in its single in-use slot. The reader loads the published pointer,
    exchanges it into the in-use slot and loads again until both agree; the copy then stays alive
    until the reader clears the slot. The reader takes no lock and allocates nothing.

    Exactly one reader per publisher: the in-use slot holds one mark. */
template <typename Snapshot>
class SnapshotPublisher
{
public:
    explicit SnapshotPublisher (std::unique_ptr<Snapshot> first)
    {
        publish (std::move (first));
    }

    ~SnapshotPublisher() = default;

    SnapshotPublisher (const SnapshotPublisher&) = delete;
    SnapshotPublisher& operator= (const SnapshotPublisher&) = delete;

    //==============================================================================================
    // Writer side: call with the owner's mutex held.

    /** Makes the copy the published one and frees what the reader can no longer see. */
    void publish (std::unique_ptr<Snapshot> next)
    {
        std::shared_ptr<const Snapshot> handle (std::move (next));

        if (currentSnapshot != nullptr)
            retiredSnapshots.push_back (std::move (currentSnapshot));

        currentSnapshot = std::move (handle);

        // The exchange comes before the read of the in-use slot in freeRetiredSnapshots, and the
        // reader marks before it re-checks, so a freed copy is never one the reader confirmed.
        publishedSnapshot.exchange (currentSnapshot.get(), std::memory_order_seq_cst);

        freeRetiredSnapshots();
    }

    /** Frees every retired copy except the one in the reader's in-use slot. */
    void freeRetiredSnapshots()
    {
        const Snapshot* const inUse = snapshotInUse.load (std::memory_order_seq_cst);

        retiredSnapshots.erase (std::remove_if (retiredSnapshots.begin(), retiredSnapshots.end(),
                                                [inUse] (const auto& h) { return h.get() != inUse; }),
                                retiredSnapshots.end());
    }

    const Snapshot& getCurrent() const noexcept { return *currentSnapshot; }
    size_t getRetiredCount() const noexcept { return retiredSnapshots.size(); }

    //==============================================================================================
    // Reader side: one reader only.

    /** Marks and returns the published copy; valid until release().
        audio thread: no allocation, no waiting */
    const Snapshot* acquire() noexcept
    {
        // Retries only when a publication lands between the two loads; each publication costs the
        // writer a full copy of its data, so this loop runs more than twice only in theory.
        for (;;)
        {
            const Snapshot* const p = publishedSnapshot.load (std::memory_order_seq_cst);
            snapshotInUse.exchange (p, std::memory_order_seq_cst);

            if (publishedSnapshot.load (std::memory_order_seq_cst) == p)
                return p;
        }
    }

    /** Clears the in-use mark; the copy may be freed by the next publication.
        audio thread: no allocation, no waiting */
    void release() noexcept
    {
        snapshotInUse.exchange (nullptr, std::memory_order_seq_cst);
    }

private:
    // The two words the reader touches share one cache line of their own: an acquisition then
    // waits for at most that line after a publication, however the owner lays out its members,
    // and the writer's bookkeeping never shares it.
    static constexpr std::size_t kCacheLine = 64;

    std::shared_ptr<const Snapshot> currentSnapshot;
    std::vector<std::shared_ptr<const Snapshot>> retiredSnapshots;
    alignas (kCacheLine) std::atomic<const Snapshot*> publishedSnapshot { nullptr };
    std::atomic<const Snapshot*> snapshotInUse { nullptr };
};
