#include "platform/RegularFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace RegularFile
{
bool isRegular (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::String refusalReason (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    if (::stat (path, &info) != 0)
    {
        const bool loop = errno == ELOOP;
        struct stat link {};

        if (::lstat (path, &link) != 0 || ! S_ISLNK (link.st_mode))
            return "It does not exist.";

        return loop ? "It is a link that leads back to itself." : "It is a link to something that does not exist.";
    }

    if (S_ISDIR (info.st_mode))
        return "It is a folder, not a file.";

    if (! S_ISREG (info.st_mode))
        return "It is a device or a pipe, not a file.";

    return {};
}

bool load (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes)
{
    if (! isRegular (file))
        return false;

    const auto size = file.getSize();

    if (size < 0 || size > maxBytes)
        return false;

    out.reset();
    return file.loadFileAsData (out) && static_cast<juce::int64> (out.getSize()) <= maxBytes;
}
} // namespace RegularFile
