#include "support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Bytes held through operator new by every thread, as the allocator sized the blocks.
std::atomic<std::size_t> liveBytes { 0 };

void* counted (void* p) noexcept
{
    if (p != nullptr)
        liveBytes.fetch_add (malloc_usable_size (p), std::memory_order_relaxed);

    return p;
}

thread_local bool armed = false;
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;

void release (void* p) noexcept
{
    if (p == nullptr)
        return;

    if (armed)
        ++freesOnThisThread;

    liveBytes.fetch_sub (malloc_usable_size (p), std::memory_order_relaxed);
    std::free (p);
}

void* allocate (std::size_t size)
{
    if (armed)
        ++allocationsOnThisThread;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return counted (p);

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++allocationsOnThisThread;

    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return counted (p);

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

namespace nvtest
{
AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread), startFrees (freesOnThisThread), wasArmed (armed)
{
    armed = true;
}

AllocationCounter::~AllocationCounter()
{
    armed = wasArmed;
}

std::size_t AllocationCounter::count() const
{
    return allocationsOnThisThread - startCount;
}

std::size_t AllocationCounter::frees() const
{
    return freesOnThisThread - startFrees;
}

std::size_t AllocationCounter::liveBytes()
{
    return ::liveBytes.load (std::memory_order_relaxed);
}
} // namespace nvtest
