#pragma once

#include <atomic>

/** A value one thread rewrites while another reads it, where each read stands alone: loads and
    stores are relaxed, and whoever needs several of them to agree orders them itself (the trigger
    bank does so with its version counter). Reads and assignments look like a plain field's. */
template <typename T>
class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic (T initial = T {}) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

    RelaxedAtomic& operator= (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        return *this;
    }

    operator T() const noexcept { return value.load (std::memory_order_relaxed); }
    T load() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
