#include "platform/ScanChild.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ScanChild
{
namespace
{
/** Waits for the child to end, killing it once the deadline passes; true when a signal ended it. */
bool reap (pid_t pid, std::atomic<int>& pidSlot, juce::uint32 deadline)
{
    int status = 0;
    bool killed = false;

    for (;;)
    {
        const pid_t done = ::waitpid (pid, &status, WNOHANG);

        if (done == pid || (done < 0 && errno != EINTR))
            break;

        if (! killed && juce::Time::getMillisecondCounter() >= deadline)
        {
            ::kill (pid, SIGKILL);
            killed = true;
        }

        ::poll (nullptr, 0, 5);
    }

    // Cleared only once reaped: till then the id cannot name another process.
    pidSlot.store (0);
    return killed || WIFSIGNALED (status);
}
} // namespace

juce::File helperExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (kHelperName);
}

Result run (const juce::File& helper, const juce::String& pluginPath, int timeoutMs, std::atomic<int>& pidSlot)
{
    Result result;

    if (! helper.existsAsFile())
        return result;

    int fds[2] = { -1, -1 };

    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return result;

    // Everything the child needs is made before the fork: between fork and exec it may only make
    // async-signal-safe calls.
    const std::string helperPath = helper.getFullPathName().toStdString();
    const std::string plugin = pluginPath.toStdString();
    char* const argv[] = { const_cast<char*> (helperPath.c_str()), const_cast<char*> (plugin.c_str()), nullptr };

    const pid_t pid = ::fork();

    if (pid < 0)
    {
        ::close (fds[0]);
        ::close (fds[1]);
        return result;
    }

    if (pid == 0)
    {
        ::dup2 (fds[1], STDOUT_FILENO);
        ::execv (argv[0], argv);
        ::_exit (127);
    }

    pidSlot.store ((int) pid);
    ::close (fds[1]);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    juce::MemoryOutputStream output;
    char buffer[4096];

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            break;

        pollfd fd { fds[0], POLLIN, 0 };
        const int ready = ::poll (&fd, 1, (int) (deadline - now));

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
            break;

        const auto got = ::read (fds[0], buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        output.write (buffer, (size_t) got);
    }

    ::close (fds[0]);

    const bool crashed = reap (pid, pidSlot, deadline);
    result.outcome = crashed ? Outcome::crashed : Outcome::finished;
    result.output = output.toUTF8();
    return result;
}

void kill (int pid) noexcept
{
    if (pid > 0)
        ::kill ((pid_t) pid, SIGKILL);
}
} // namespace ScanChild
