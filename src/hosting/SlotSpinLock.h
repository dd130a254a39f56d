#pragma once

#include <atomic>
#include <thread>

/** The lock that guards a hosted slot (the effect slots, the MIDI generator, the trigger pads)
    between the message thread and the audio thread: an int taken by compare-exchange 0 -> 1.

    The non-audio side spins a little and then yields its time slice until it gets the lock; the
    audio side only ever calls tryLock() once and skips its work when the slot is busy. */
class SlotSpinLock
{
public:
    static constexpr int kSpinAttempts = 20;

    bool tryLock() noexcept
    {
        int expected = 0;
        return state.compare_exchange_strong (expected, 1, std::memory_order_acquire);
    }

    void lock() noexcept
    {
        for (int attempt = 0; attempt < kSpinAttempts; ++attempt)
            if (tryLock())
                return;

        while (! tryLock())
            std::this_thread::yield();
    }

    void unlock() noexcept { state.store (0, std::memory_order_release); }

    bool isLocked() const noexcept { return state.load (std::memory_order_relaxed) != 0; }

    /** RAII holder for the waiting side. */
    struct ScopedLock
    {
        explicit ScopedLock (SlotSpinLock& l) noexcept : spin (l) { spin.lock(); }
        ~ScopedLock() { spin.unlock(); }
        SlotSpinLock& spin;
        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;
    };

private:
    std::atomic<int> state { 0 };
};
