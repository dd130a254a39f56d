/*
 * Turns a path into bytes or text, or into a sentence saying why that failed. load checks the
 * path, opens it, checks the open descriptor again, then reads to the end of the file or one byte
 * past the limit. System errors go through failFromErrno and file types through checkMode, so
 * check and load word their refusals alike. A failed load or loadText leaves its output empty.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile
{
namespace
{
juce::Result fail (const char* why)
{
    return juce::Result::fail (why);
}

juce::Result failFromErrno (int error, const char* path)
{
    switch (error)
    {
        case ELOOP:
            return fail ("It is a link that leads back to itself.");
        case EACCES:
        case EPERM:
            return fail ("Permission to read it was denied.");
        case ENOENT:
        case ENOTDIR:
        {
            struct stat link {};

            // stat and open follow links and report a missing target as ENOENT, just like a
            // missing file; lstat looks at the link itself and tells the two apart.
            if (::lstat (path, &link) == 0 && S_ISLNK (link.st_mode))
                return fail ("It is a link to a file that does not exist.");

            return fail ("The file does not exist.");
        }
        default:
            return juce::Result::fail ("It could not be read (" + juce::String (std::strerror (error)) + ").");
    }
}

juce::Result checkMode (mode_t mode)
{
    if (S_ISREG (mode))
        return juce::Result::ok();

    if (S_ISDIR (mode))
        return fail ("It is a folder, not a file.");

    return fail ("It is a device or a pipe, not a file.");
}

/** Closes the descriptor however the read ends. */
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

juce::Result check (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return fail ("The file does not exist.");

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return failFromErrno (errno, path.toRawUTF8());

    return checkMode (info.st_mode);
}

bool isRegular (const juce::File& file)
{
    return check (file).wasOk();
}

juce::String tooLargeText (juce::int64 maxBytes)
{
    return "It is larger than " + juce::File::descriptionOfSizeInBytes (maxBytes) + ".";
}

juce::Result load (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes)
{
    out.reset();

    if (auto checked = check (file); checked.failed())
        return checked;

    const auto path = file.getFullPathName();
    Descriptor descriptor;
    // Without waiting: opening a pipe for reading would wait for a writer.
    descriptor.fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor.fd < 0)
        return failFromErrno (errno, path.toRawUTF8());

    struct stat info {};

    // Asks the open descriptor, not the path, so the type and size belong to the very file read
    // below even if the path is replaced meanwhile.
    if (::fstat (descriptor.fd, &info) != 0)
        return failFromErrno (errno, path.toRawUTF8());

    if (auto checked = checkMode (info.st_mode); checked.failed())
        return checked;

    if (info.st_size > maxBytes)
        return juce::Result::fail (tooLargeText (maxBytes));

    // The size is read once; a file that grows meanwhile is read up to one byte past the cap,
    // enough to know it is too large.
    const auto expected = static_cast<size_t> (info.st_size);
    // The spare byte leaves room for the read that returns 0 at the end: a 10-byte file gets 11
    // bytes and needs no growing. A reported size of 0 still gives one byte to read into.
    out.setSize (expected + 1, false);
    size_t position = 0;

    while (position < out.getSize())
    {
        const auto got = ::read (descriptor.fd, static_cast<char*> (out.getData()) + position, out.getSize() - position);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
        {
            // Kept first because freeing the block may change errno.
            const int error = errno;
            out.reset();
            return failFromErrno (error, path.toRawUTF8());
        }

        if (got == 0)
            break;

        position += static_cast<size_t> (got);

        // A full buffer means the file outgrew its reported size. With a limit of 100 and a size
        // of 10, the buffer goes 11, 22, 44, 88, 101; once 101 bytes are in, the loop ends and the
        // file is refused.
        if (position == out.getSize() && (juce::int64) position <= maxBytes)
            out.setSize ((size_t) std::min<juce::uint64> ((juce::uint64) position * 2, (juce::uint64) maxBytes + 1), false);
    }

    if ((juce::int64) position > maxBytes)
    {
        out.reset();
        return juce::Result::fail (tooLargeText (maxBytes));
    }

    out.setSize (position, false);
    return juce::Result::ok();
}

juce::Result loadText (const juce::File& file, juce::String& out, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;
    auto result = load (file, bytes, maxBytes);
    // A failure and an empty file both give an empty string; only the result tells them apart.
    out = result.wasOk() ? juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize())
                         : juce::String();
    return result;
}
} // namespace RegularFile
