#pragma once

#include <cstddef>

namespace nvbench
{
/** Counts the heap blocks taken on the constructing thread while it lives: every malloc, calloc,
    realloc and aligned allocation, which covers operator new and the framework's own buffers
    (paths, images, rectangle lists), so a benchmark reports what a frame really asks of the heap.
    The benchmark binary replaces the C allocator's entry points to count them. */
class HeapCounter
{
public:
    HeapCounter() noexcept;
    ~HeapCounter();

    HeapCounter (const HeapCounter&) = delete;
    HeapCounter& operator= (const HeapCounter&) = delete;

    /** Blocks taken on this thread since construction. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
    bool wasArmed;
};
} // namespace nvbench
