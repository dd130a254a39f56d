/*
 * Builds files that are awkward to read and runs a reader against them in a forked child with a
 * time limit and, outside the address sanitizer, a memory limit. makeHostile turns a kind plus the
 * caller's content into something on disk, and gateReasonOf gives the refusal text expected for
 * it. runBounded passes the child's findings back through a pipe, and an empty string means that
 * the reader finished with nothing to report. A hang or crash in the reader thus becomes a message
 * instead of taking the test process down.
 */
#include "support/HostileFiles.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nvtest
{
// The list is kept by hand: a new kind has to be added here, with the array size, as well as in
// the switches below.
const Hostile kAllHostileKinds[10] = { Hostile::damaged,      Hostile::truncated,    Hostile::deepNesting, Hostile::device,
                                       Hostile::fifo,         Hostile::symlinkLoop,  Hostile::danglingLink, Hostile::folder,
                                       Hostile::noPermission, Hostile::huge };

const char* nameOf (Hostile kind)
{
    switch (kind)
    {
        case Hostile::damaged:      return "damaged";
        case Hostile::truncated:    return "truncated";
        case Hostile::deepNesting:  return "deepNesting";
        case Hostile::device:       return "device";
        case Hostile::fifo:         return "fifo";
        case Hostile::symlinkLoop:  return "symlinkLoop";
        case Hostile::danglingLink: return "danglingLink";
        case Hostile::folder:       return "folder";
        case Hostile::noPermission: return "noPermission";
        case Hostile::huge:         return "huge";
    }

    return "?";
}

juce::String gateReasonOf (Hostile kind)
{
    switch (kind)
    {
        case Hostile::device:
        case Hostile::fifo:         return "It is a device or a pipe, not a file.";
        case Hostile::symlinkLoop:  return "It is a link that leads back to itself.";
        case Hostile::danglingLink: return "It is a link to a file that does not exist.";
        case Hostile::folder:       return "It is a folder, not a file.";
        case Hostile::noPermission: return "Permission to read it was denied.";
        // These kinds are ordinary readable files whose trouble lies in their content or size, so
        // no refusal text belongs to them.
        case Hostile::damaged:
        case Hostile::truncated:
        case Hostile::deepNesting:
        case Hostile::huge:         return {};
    }

    return {};
}

namespace
{
void write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

void link (const juce::String& target, const juce::File& at)
{
    [[maybe_unused]] const int made = ::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8());
}

// GCC defines a macro for the sanitizer while Clang answers through __has_feature. That test is
// nested because a compiler without __has_feature could not parse it.
bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
  #if __has_feature(address_sanitizer)
    return true;
  #else
    return false;
  #endif
#else
    return false;
#endif
}

juce::int64 addressSpaceNow()
{
    // The first field of statm is the whole virtual size in pages.
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    // With 4096-byte pages, a first field of 5000 gives 20,480,000 bytes.
    return fields[0].getLargeIntValue() * ::sysconf (_SC_PAGESIZE);
}
} // namespace

juce::File makeHostile (const TempFolder& temp, Hostile kind, const juce::String& fileName, const HostileContent& content)
{
    return makeHostile (temp.folder(), kind, fileName, content);
}

juce::File makeHostile (const juce::File& folder, Hostile kind, const juce::String& fileName, const HostileContent& content)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);

    switch (kind)
    {
        case Hostile::damaged:      write (file, content.damaged); break;
        case Hostile::truncated:    write (file, content.truncated); break;
        case Hostile::deepNesting:  write (file, content.deepNesting); break;
        case Hostile::huge:
            if (content.hugeSparseBytes > 0)
            {
                // truncate does not create files, so the empty file must exist first. Extending it
                // leaves a hole, which gives the full length without writing that many bytes.
                file.create();
                [[maybe_unused]] const int cut = ::truncate (file.getFullPathName().toRawUTF8(), (off_t) content.hugeSparseBytes);
            }
            else
            {
                write (file, content.huge);
            }
            break;
        // This device delivers zeros without end, so a reader that waits for the end of the file
        // does not finish.
        case Hostile::device:       link ("/dev/zero", file); break;
        // Nobody writes to this pipe, so a plain blocking open for reading waits until the alarm
        // ends the child.
        case Hostile::fifo:         ::mkfifo (file.getFullPathName().toRawUTF8(), 0600); break;
        case Hostile::symlinkLoop:  link (file.getFullPathName(), file); break;
        case Hostile::danglingLink: link (folder.getChildFile ("nowhere").getFullPathName(), file); break;
        case Hostile::folder:       file.createDirectory(); break;
        case Hostile::noPermission:
            // The content is written while the file is still writable, and it is the good content,
            // so the permission alone stands in the reader's way.
            write (file, content.good);
            ::chmod (file.getFullPathName().toRawUTF8(), 0);
            break;
    }

    return file;
}

bool readsEverything()
{
    // Root passes over permission bits, so the noPermission kind can be read there and a test
    // cannot expect a refusal.
    return ::geteuid() == 0;
}

std::string runBounded (const std::function<std::string()>& read, int seconds, juce::int64 extraBytes)
{
    int channel[2];

    if (::pipe (channel) != 0)
        return "no pipe for the child";

    // The child starts with a copy of this address space, so the cap is the present size plus the
    // allowance: 300 MB mapped and 64 MB extra give 364 MB.
    const auto limit = addressSpaceNow() + extraBytes;
    const pid_t child = ::fork();

    if (child < 0)
        return "no child process";

    // The alarm's default action kills the child, which the parent recognises by SIGALRM. The
    // alarm and the memory cap are set in the child alone, so the test process keeps its own
    // limits.
    if (child == 0)
    {
        ::close (channel[0]);
        ::alarm ((unsigned) seconds);

        // The address sanitizer reserves terabytes of shadow memory: no address-space cap there.
        if (! underAddressSanitizer())
        {
            rlimit cap { (rlim_t) limit, (rlim_t) limit };
            ::setrlimit (RLIMIT_AS, &cap);
        }

        std::string failures;

        // Running into the memory cap typically surfaces as std::bad_alloc, which is reported as
        // text here.
        try
        {
            failures = read();
        }
        catch (const std::exception& e)
        {
            failures = std::string ("threw ") + e.what();
        }

        // _exit skips the exit handlers and static destructors copied from the test process, which
        // must run in the parent alone.
        [[maybe_unused]] const auto written = ::write (channel[1], failures.data(), failures.size());
        ::_exit (0);
    }

    ::close (channel[1]);
    std::string failures;
    char buffer[512];

    // Reading ends when no write end is left open, which is why the parent closes its own copy
    // first. The pipe is drained before waitpid, because a child with more text than the pipe
    // holds would block in write while the parent waited for it.
    for (ssize_t got; (got = ::read (channel[0], buffer, sizeof (buffer))) > 0;)
        failures.append (buffer, (size_t) got);

    ::close (channel[0]);
    int status = 0;
    ::waitpid (child, &status, 0);

    // Signals are checked first because the exit status has a meaning only for a child that exited
    // by itself.
    if (WIFSIGNALED (status))
        return WTERMSIG (status) == SIGALRM ? "still reading after " + std::to_string (seconds) + " s"
                                            : "ended by signal " + std::to_string (WTERMSIG (status)) + " " + failures;

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return "exited with " + std::to_string (WEXITSTATUS (status)) + " " + failures;

    return failures;
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // The byte count leaves out the terminating NUL, so the block holds the text alone.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock nestedBrackets (int count, const juce::String& prefix, const juce::String& suffix)
{
    juce::MemoryOutputStream out;
    out << prefix;

    // The brackets are written in loops, so depth costs no recursion here: a count of 3 with
    // prefix "a" and suffix "b" gives "a[[[]]]b".
    for (int i = 0; i < count; ++i)
        out.writeByte ('[');

    for (int i = 0; i < count; ++i)
        out.writeByte (']');

    out << suffix;
    return out.getMemoryBlock();
}
} // namespace nvtest
