#pragma once

#include <ctime>

namespace nvbench
{
/** The block every audio benchmark plays: 512 samples at 48 kHz, and the real-time budget such a
    block leaves a device (10.67 ms). */
inline constexpr int kBlockSize = 512;
inline constexpr double kSampleRate = 48000.0;
inline constexpr double kBudgetMs = 1000.0 * kBlockSize / kSampleRate;

/** The calling thread's own CPU time in milliseconds: a block the kernel held up costs nothing
    here, so the budget is compared with the work done, not with the wait. */
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}
} // namespace nvbench
