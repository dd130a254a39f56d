#include "platform/ScanChild.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ScanChild
{
namespace
{
constexpr int kStopPollMs = 50;
constexpr int kExecFailedStatus = 127;

/** How a child's run ended. */
enum class Ending { exited, signalled, killedOnTime, execFailed };

/** Waits for the child to end, killing it once the deadline passes (a child that closed its
    answer channel may still hang on its way out). Cleared from pidSlot only once reaped: till then
    the id cannot name another process. */
Ending reap (pid_t pid, std::atomic<int>& pidSlot, bool killedByUs, juce::uint32 deadline)
{
    int status = 0;

    for (;;)
    {
        const pid_t done = ::waitpid (pid, &status, WNOHANG);

        if (done == pid || (done < 0 && errno != EINTR))
            break;

        if (! killedByUs && juce::Time::getMillisecondCounter() >= deadline)
        {
            ::kill (pid, SIGKILL);
            killedByUs = true;
        }

        ::poll (nullptr, 0, 2);
    }

    pidSlot.store (0);

    if (killedByUs)
        return Ending::killedOnTime;

    if (WIFSIGNALED (status))
        return Ending::signalled;

    return WIFEXITED (status) && WEXITSTATUS (status) == kExecFailedStatus ? Ending::execFailed : Ending::exited;
}

/** Starts the helper on the paths from `first` on, answering on `answerWrite` as kAnswerFd and
    with its standard output thrown away. -1 when it cannot be started. */
pid_t spawn (const juce::File& helper, const juce::StringArray& paths, int first, int answerWrite, int devNull)
{
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // async-signal-safe calls.
    std::vector<std::string> arguments { helper.getFullPathName().toStdString(), "--first", std::to_string (first) };

    for (int i = first; i < paths.size(); ++i)
        arguments.push_back (paths[i].toStdString());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    const pid_t pid = ::fork();

    if (pid == 0)
    {
        ::dup2 (devNull, STDOUT_FILENO);

        if (answerWrite == kAnswerFd)
            ::fcntl (kAnswerFd, F_SETFD, 0);
        else
            ::dup2 (answerWrite, kAnswerFd);
        ::execv (argv[0], argv.data());
        ::_exit (kExecFailedStatus);
    }

    return pid;
}

/** One child over the paths from `first` on; fills the results it answers and the one it failed
    on. Returns the index the next child starts at, or paths.size() when nothing is left. */
int runOneChild (const juce::File& helper, const juce::StringArray& paths, int first, int timeoutMs,
                 std::atomic<int>& pidSlot, const std::atomic<bool>* stop, std::vector<Result>& results)
{
    int fds[2] = { -1, -1 };
    const int devNull = ::open ("/dev/null", O_WRONLY | O_CLOEXEC);

    if (devNull < 0 || ::pipe2 (fds, O_CLOEXEC) != 0)
    {
        if (devNull >= 0)
            ::close (devNull);

        return paths.size();
    }

    const pid_t pid = spawn (helper, paths, first, fds[1], devNull);
    ::close (fds[1]);
    ::close (devNull);

    if (pid < 0)
    {
        ::close (fds[0]);
        return paths.size();
    }

    pidSlot.store ((int) pid);

    AnswerFrames reader (first);
    auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    bool killed = false, damaged = false, stopped = false;
    char buffer[16384];

    for (;;)
    {
        if (stop != nullptr && stop->load())
        {
            stopped = true;
            break;
        }

        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
        {
            killed = true;
            break;
        }

        auto wait = (int) (deadline - now);

        if (stop != nullptr)
            wait = juce::jmin (wait, kStopPollMs);

        pollfd fd { fds[0], POLLIN, 0 };
        const int ready = ::poll (&fd, 1, wait);

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready < 0)
            break;

        if (ready == 0)
            continue;

        const auto got = ::read (fds[0], buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        const int before = reader.answeredCount();

        if (! reader.add (buffer, (size_t) got, results))
        {
            damaged = true;
            break;
        }

        // Each file has the whole time-out from the end of the one before.
        if (reader.answeredCount() != before)
            deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    }

    ::close (fds[0]);

    if (killed || damaged || stopped)
        ::kill (pid, SIGKILL);

    const auto ending = reap (pid, pidSlot, killed || damaged || stopped, deadline);
    const int next = reader.nextIndex();

    // An answer cut off by the child's own end is not one.
    damaged = damaged || (ending == Ending::exited && reader.isMidAnswer());

    if (stopped || next >= paths.size())
        return paths.size();

    if (ending == Ending::execFailed && reader.answeredCount() == 0)
        return paths.size();  // no helper to run: every file left stays notStarted

    results[(size_t) next].outcome = damaged ? Outcome::damaged
                                   : killed  ? Outcome::timedOut
                                             : Outcome::crashed;
    return next + 1;
}
} // namespace

//==================================================================================================
bool AnswerFrames::add (const char* data, size_t size, std::vector<Result>& results)
{
    pending.append (data, size);

    for (;;)
    {
        if (bodyBytes < 0)
        {
            const auto lineEnd = pending.find ('\n');

            if (lineEnd == std::string::npos)
                return pending.size() <= (size_t) kMaxHeaderBytes;

            if (lineEnd > (size_t) kMaxHeaderBytes || ! readHeader (pending.substr (0, lineEnd), (int) results.size()))
                return false;

            pending.erase (0, lineEnd + 1);
        }

        if (pending.size() < (size_t) bodyBytes)
            return true;

        auto& result = results[(size_t) expectedIndex];
        result.outcome = Outcome::finished;
        result.output = pending.substr (0, (size_t) bodyBytes);
        pending.erase (0, (size_t) bodyBytes);
        bodyBytes = -1;
        ++expectedIndex;
        ++answered;
    }
}

bool AnswerFrames::readHeader (const std::string& line, int fileCount)
{
    // Exactly the word, the index and the length, one blank apart, digits only as the child writes
    // them: no sign, other blank or number form gets through.
    std::vector<std::string> fields (1);

    for (const char c : line)
    {
        if (c == ' ')
            fields.emplace_back();
        else
            fields.back() += c;
    }

    auto isCount = [] (const std::string& field)
    {
        return ! field.empty() && field.size() <= 9
            && field.find_first_not_of ("0123456789") == std::string::npos;
    };

    if (fields.size() != 3 || fields[0] != kFrameWord || ! isCount (fields[1]) || ! isCount (fields[2]))
        return false;

    const int index = std::stoi (fields[1]);
    const int length = std::stoi (fields[2]);

    if (index != expectedIndex || index >= fileCount || length > kMaxAnswerBytes)
        return false;

    bodyBytes = length;
    return true;
}

juce::File helperExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (kHelperName);
}

std::vector<Result> runBatch (const juce::File& helper, const juce::StringArray& pluginPaths, int timeoutMs,
                              std::atomic<int>& pidSlot, const std::atomic<bool>* stop)
{
    std::vector<Result> results ((size_t) pluginPaths.size());

    if (! helper.existsAsFile())
        return results;

    for (int next = 0; next < pluginPaths.size();)
        next = runOneChild (helper, pluginPaths, next, timeoutMs, pidSlot, stop, results);

    return results;
}

Result run (const juce::File& helper, const juce::String& pluginPath, int timeoutMs, std::atomic<int>& pidSlot)
{
    return runBatch (helper, juce::StringArray (pluginPath), timeoutMs, pidSlot).front();
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO (&set);

    if (::sched_getaffinity (0, sizeof (set), &set) == 0)
        return juce::jmax (1, CPU_COUNT (&set));

    return juce::jmax (1, juce::SystemStats::getNumCpus());
}

void kill (int pid) noexcept
{
    if (pid > 0)
        ::kill ((pid_t) pid, SIGKILL);
}
} // namespace ScanChild
