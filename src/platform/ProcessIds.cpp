#include "platform/ProcessIds.h"

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace ProcessIds
{
int current() noexcept
{
    return (int) ::getpid();
}

bool isAlive (int pid) noexcept
{
    if (pid <= 0)
        return false;

    // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
    return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
}
} // namespace ProcessIds
