#pragma once

#include <cstddef>

// Under a sanitizer the allocator is the sanitizer's own and cannot be replaced: there the blocks
// are not counted and heapBlocks() stays 0.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define NV_COUNTS_HEAP_BLOCKS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define NV_COUNTS_HEAP_BLOCKS 0
 #endif
#endif

#ifndef NV_COUNTS_HEAP_BLOCKS
 #define NV_COUNTS_HEAP_BLOCKS 1
#endif

namespace nvtest
{
/** Counts heap allocations made on the constructing thread while it lives.

    The test binary replaces the global operator new, so code run between construction and
    count() that allocates is caught:
    @code
        nvtest::AllocationCounter allocations;
        engine.renderBlock (...);
        EXPECT_EQ (allocations.count(), 0);
    @endcode
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations on this thread since construction. */
    std::size_t count() const;

    /** Heap blocks taken on this thread since construction, by any route: operator new and the
        C allocator (malloc, calloc, realloc, aligned allocation), which the framework's own
        buffers use. 0 where NV_COUNTS_HEAP_BLOCKS is off. */
    std::size_t heapBlocks() const;

    /** Blocks freed on this thread since construction: code that must never drop the last
        reference to shared data (the audio thread) frees nothing. */
    std::size_t frees() const;

    /** Bytes that every thread holds through operator new now, whether or not a counter is armed:
        what a structure costs in memory is the difference around building it. */
    static std::size_t liveBytes();

private:
    std::size_t startCount;
    std::size_t startFrees;
    std::size_t startBlocks;
    bool wasArmed;
};
} // namespace nvtest
