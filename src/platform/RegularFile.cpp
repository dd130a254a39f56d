#include "platform/RegularFile.h"

#include <sys/stat.h>

namespace RegularFile
{
bool isRegular (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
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
