#pragma once

#include <cstddef>
#include <string>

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

    /** Of heapBlocks(), those the framework's drawing took for itself while it drew what it was
        asked to (the edge tables, clip regions and saved states of its software renderer, the
        paths its Graphics helpers and its path stroker build): the block was taken while a
        function of juce::Graphics, of the software renderer or of juce::PathStrokeType was the
        innermost of the framework's drawing and the program's own code on the stack. 0 unless
        attributeFrameworkDrawing() has returned true. */
    std::size_t frameworkBlocks() const;

    /** heapBlocks() less frameworkBlocks(): the blocks the program's own code took, directly or
        through the framework's containers, strings and paths. */
    std::size_t ownBlocks() const;

    /** Reads the test binary's symbol table once, so that frameworkBlocks() can tell whose each
        block taken on the calling thread is (every counted block there then costs a walk of the
        stack). False where that cannot be told: no symbol table, or the blocks are not counted. */
    static bool attributeFrameworkDrawing();

    /** The program's functions that took the blocks counted as its own on this thread since the
        last call, innermost first on each stack, with how many each took; one per line. Forgets
        them. For the message of a test that holds them to none. */
    static std::string ownBlockSites();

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
    std::size_t startFrameworkBlocks;
    bool wasArmed;
};
} // namespace nvtest
