#pragma once

#include <cstddef>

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

    /** Blocks freed on this thread since construction: code that must never drop the last
        reference to shared data (the audio thread) frees nothing. */
    std::size_t frees() const;

    /** Bytes that every thread holds through operator new now, whether or not a counter is armed:
        what a structure costs in memory is the difference around building it. */
    static std::size_t liveBytes();

private:
    std::size_t startCount;
    std::size_t startFrees;
    bool wasArmed;
};
} // namespace nvtest
