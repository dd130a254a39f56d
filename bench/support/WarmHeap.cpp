// With NV_WARM_HEAP set in the environment, the allocator keeps every block it hands out in the
// heap and keeps freed memory there for the next run: repeated runs then reuse memory at every
// size, and a benchmark times its arithmetic apart from the system's first touches of fresh pages
// (which the allocator otherwise takes for every block above its 32 MB limit for reuse). Unset,
// nothing changes.

#include <cstdlib>

#include <malloc.h>

namespace
{
struct WarmHeap
{
    WarmHeap()
    {
        if (std::getenv ("NV_WARM_HEAP") == nullptr)
            return;

        constexpr int kNever = 1 << 30;
        ::mallopt (M_MMAP_THRESHOLD, kNever);
        ::mallopt (M_TRIM_THRESHOLD, kNever);
    }
};

const WarmHeap warmHeap;
} // namespace
