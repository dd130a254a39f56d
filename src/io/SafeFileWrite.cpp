#include "io/SafeFileWrite.h"

#include "io/CheckedFileOutputStream.h"

#include <functional>

namespace
{
constexpr size_t kWriteBufferBytes = 65536;

/** A fresh name beside the target, so that two saves never share one. */
juce::File temporarySiblingOf (const juce::File& target)
{
    return target.getSiblingFile (target.getFileName() + ".tmp-" + juce::Uuid().toString());
}

/** Writes the content through a checked stream into a temporary sibling and moves it over the
    target; write returns false when it could not hand over everything. */
bool writeThenReplace (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    // A folder is never replaced by a file: the move would delete an empty one.
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    const auto folder = target.getParentDirectory();

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        if (folder.createDirectory().failed())
            return false;

    if (! folder.isDirectory())
        return false;

    const auto temporary = temporarySiblingOf (target);
    temporary.deleteFile();

    CheckedFileOutputStream::Outcome outcome;
    bool handedOver = false;

    {
        CheckedFileOutputStream out (temporary, kWriteBufferBytes, outcome);
        handedOver = out.openedOk() && write (out);
    }

    // The outcome is final once the stream is gone: the last flush and the file's size included.
    if (handedOver && outcome.succeeded() && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
} // namespace

bool saveFileSafely (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile())
        return false;

    juce::FileInputStream in (source);

    if (! in.openedOk())
        return false;

    const auto size = in.getTotalLength();

    return writeThenReplace (target, [&] (juce::OutputStream& out)
    {
        return out.writeFromInputStream (in, -1) == size;
    });
}

bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes)
{
    return writeThenReplace (target, [&] (juce::OutputStream& out)
    {
        return numBytes == 0 || out.write (data, numBytes);
    });
}

juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto dotted = extension.startsWithChar ('.') ? extension : "." + extension;
    return chosen.getFileExtension().equalsIgnoreCase (dotted) ? chosen : chosen.withFileExtension (dotted);
}
