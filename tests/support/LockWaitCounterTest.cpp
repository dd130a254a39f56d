/*
 * Checks both counters against operations whose cost is known, so that a zero count in other tests
 * means something.
 */
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>
#include <mutex>

// The real-time guards must themselves catch what they claim to catch.
TEST (RealtimeGuards, CountBlockingLocksButNotTryLocks)
{
    std::mutex mutex;

    {
        nvtest::LockWaitCounter waits;
        if (mutex.try_lock())
            mutex.unlock();
        EXPECT_EQ (waits.count(), 0u);
    }

    // Nobody else holds the mutex, so the expected 1 shows that the call itself counts, not
    // contention.
    nvtest::LockWaitCounter waits;
    { const std::lock_guard<std::mutex> lock (mutex); }
    EXPECT_EQ (waits.count(), 1u);
}

TEST (RealtimeGuards, CountHeapAllocations)
{
    nvtest::AllocationCounter allocations;
    auto v = std::make_unique<int> (3);
    EXPECT_EQ (allocations.count(), 1u);
}
