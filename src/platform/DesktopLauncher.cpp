#include "platform/DesktopLauncher.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
bool isHexDigit (char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// RFC 3986's unreserved set and its reserved set, less "$" and "'": both are reserved, but they
// are shell syntax, and no program the address passes through should ever see them raw.
bool passesUnencoded (char c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;

    constexpr const char* kept = "-._~:/?#[]@!&()*+,;=";

    for (auto* k = kept; *k != 0; ++k)
        if (c == *k)
            return true;

    return false;
}

bool isWebScheme (const juce::String& address)
{
    const auto lower = address.toLowerCase();
    return lower.startsWith ("http://") || lower.startsWith ("https://");
}

/** The openers still running, so that their exits can be awaited. */
struct RunningOpeners
{
    std::mutex mutex;
    std::condition_variable exited;
    int running = 0;

    static RunningOpeners& get()
    {
        static RunningOpeners openers;
        return openers;
    }
};

// Collects the opener's exit so it never lingers as a zombie. Its status is not looked at: an
// opener that found no browser is a page that did not open, which nobody is told about.
void collectExitLater (pid_t pid)
{
    auto& openers = RunningOpeners::get();

    {
        const std::lock_guard<std::mutex> lock (openers.mutex);
        ++openers.running;
    }

    const auto collected = [&openers]
    {
        const std::lock_guard<std::mutex> lock (openers.mutex);
        --openers.running;
        openers.exited.notify_all();
    };

    try
    {
        std::thread ([pid, collected]
        {
            int status = 0;

            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
            {
            }

            collected();
        }).detach();
    }
    catch (const std::system_error&)
    {
        // Out of threads: the opener still shows the page; it stays a zombie until the program
        // exits.
        collected();
    }
}

/** Starts the opener with the one argument; false when it could not be started (not found on
    PATH, not executable, out of processes). */
bool startOpener (const juce::String& argument)
{
    const juce::String program (DesktopLauncher::openerProgram);
    std::vector<char*> argv { const_cast<char*> (program.toRawUTF8()), const_cast<char*> (argument.toRawUTF8()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawnattr_init (&attributes);

    // Nothing to read: the opener must never wait on the program's input.
    ::posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

   #ifdef __GLIBC__
    #if __GLIBC_PREREQ (2, 34)
    // The browser it starts has no business with the host's files, sockets and devices.
    ::posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
    #endif
   #endif

    // Signals the calling thread blocks or handles would otherwise carry over into the opener.
    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    ::posix_spawnattr_setsigmask (&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault (&attributes, &allSignals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;

   #ifdef POSIX_SPAWN_SETSID
    // A session of its own: a browser the opener starts must not close with the host's terminal
    // or its Ctrl+C.
    flags |= POSIX_SPAWN_SETSID;
   #endif

    ::posix_spawnattr_setflags (&attributes, flags);

    pid_t pid = 0;
    const int error = ::posix_spawnp (&pid, program.toRawUTF8(), &actions, &attributes, argv.data(), environ);

    ::posix_spawnattr_destroy (&attributes);
    ::posix_spawn_file_actions_destroy (&actions);

    if (error != 0)
        return false;

    collectExitLater (pid);
    return true;
}
} // namespace

juce::String DesktopLauncher::encodeWebAddress (const juce::String& address)
{
    const char* bytes = address.toRawUTF8();
    const auto length = std::strlen (bytes);
    juce::String encoded;
    encoded.preallocateBytes (length * 3);

    for (size_t i = 0; i < length; ++i)
    {
        const char c = bytes[i];

        if (c == '%' && i + 2 < length && isHexDigit (bytes[i + 1]) && isHexDigit (bytes[i + 2]))
            encoded << '%';
        else if (passesUnencoded (c))
            encoded << c;
        else
            encoded << '%' << juce::String::toHexString ((int) (unsigned char) c).toUpperCase().paddedLeft ('0', 2);
    }

    return encoded;
}

bool DesktopLauncher::openWebAddress (const juce::String& address, const LinkCheck& passesLinkCheck)
{
    if (! isWebScheme (address) || passesLinkCheck == nullptr || ! passesLinkCheck (address))
        return false;

    const auto encoded = encodeWebAddress (address);

    // A character that hid the real host from the check (a backslash before "@", say) may, once
    // encoded, no longer end the host; the address that leaves must pass on its own.
    if (! passesLinkCheck (encoded))
        return false;

    return startOpener (encoded);
}

bool DesktopLauncher::showInFileBrowser (const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File() || ! fileOrFolder.exists())
        return false;

    const auto folder = fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory();

    // A full path starts with "/", so the opener can never take it for an option.
    return startOpener (folder.getFullPathName());
}

bool DesktopLauncher::waitForOpenersToExit (int timeoutMs)
{
    auto& openers = RunningOpeners::get();
    std::unique_lock<std::mutex> lock (openers.mutex);
    return openers.exited.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&openers] { return openers.running == 0; });
}
