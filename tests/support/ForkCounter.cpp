#include "support/ForkCounter.h"

#include <pthread.h>

#include <atomic>

namespace nvtest
{
namespace
{
std::atomic<int> forks { 0 };

void countFork() { forks.fetch_add (1, std::memory_order_relaxed); }
} // namespace

int forksSoFar()
{
    // A handler can never be taken back, so it is registered once for the process.
    static const bool registered = pthread_atfork (&countFork, nullptr, nullptr) == 0;
    return registered ? forks.load (std::memory_order_relaxed) : -1;
}
} // namespace nvtest
