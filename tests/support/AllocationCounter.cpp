#include "support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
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
thread_local std::size_t heapBlocksOnThisThread = 0;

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

#if NV_COUNTS_HEAP_BLOCKS
// glibc's own allocator, under the names it keeps for exactly this: defining malloc and friends
// here replaces them for every library the binary loads (the framework's paths, images and
// edge tables take their memory this way, not through operator new), and they forward here.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    if (armed)
        ++heapBlocksOnThisThread;

    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    if (armed)
        ++heapBlocksOnThisThread;

    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    if (armed)
        ++heapBlocksOnThisThread;

    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    if (armed)
        ++heapBlocksOnThisThread;

    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    return memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    void* p = memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *out = p;
    return 0;
}
}
#endif

namespace nvtest
{
AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread), startFrees (freesOnThisThread), startBlocks (heapBlocksOnThisThread),
      wasArmed (armed)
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

std::size_t AllocationCounter::heapBlocks() const
{
    return heapBlocksOnThisThread - startBlocks;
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
