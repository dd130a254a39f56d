#include "support/HeapCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

// glibc's own allocator, under the names it keeps for exactly this: a program that defines malloc
// and friends replaces them for every library it loads, and forwards here.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool armed = false;
thread_local std::size_t taken = 0;

inline void note() noexcept
{
    if (armed)
        ++taken;
}
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    note();
    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *out = p;
    return 0;
}
}

namespace nvbench
{
HeapCounter::HeapCounter() noexcept : start (taken), wasArmed (armed)
{
    armed = true;
}

HeapCounter::~HeapCounter()
{
    armed = wasArmed;
}

std::size_t HeapCounter::count() const noexcept
{
    return taken - start;
}
} // namespace nvbench
