#pragma once

#include <cstddef>

namespace nvtest
{
/** Counts calls on the constructing thread that can block: mutex locks (not try-locks),
    condition and semaphore waits. The test binary interposes the pthread functions, so an
    audio-thread path that may wait on another thread is caught even when the lock is free:
    @code
        nvtest::LockWaitCounter waits;
        processor.processBlock (audio, midi);
        EXPECT_EQ (waits.count(), 0);
    @endcode
*/
class LockWaitCounter
{
public:
    LockWaitCounter();
    ~LockWaitCounter();

    LockWaitCounter (const LockWaitCounter&) = delete;
    LockWaitCounter& operator= (const LockWaitCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasArmed;
};
} // namespace nvtest
