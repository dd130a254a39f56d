#include "io/SafeFileWrite.h"

#include "io/CheckedFileOutputStream.h"

#include <functional>

namespace
{
constexpr size_t kWriteBufferBytes = 65536;

/** A fresh name beside the target, so that two saves never share one. */
juce::File temporarySiblingOf (const juce::File& target, bool hidden)
{
    return target.getSiblingFile ((hidden ? "." : "") + target.getFileName() + ".tmp-" + juce::Uuid().toString());
}

/** Moves the finished temporary file over the target, trying as often as the options allow. */
bool replaceTarget (const juce::File& temporary, const juce::File& target, const SafeWriteOptions& options)
{
    for (int attempt = 0; attempt < juce::jmax (1, options.moveTries); ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (options.moveRetryMs);

        if (temporary.replaceFileIn (target))
            return true;
    }

    return false;
}

/** Writes the content through a checked stream into a temporary sibling and moves it over the
    target; write returns false when it could not hand over everything. */
bool writeThenReplace (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                       const SafeWriteOptions& options = {})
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

    const auto temporary = temporarySiblingOf (target, options.hiddenTemporary);
    temporary.deleteFile();

    CheckedFileOutputStream::Outcome outcome;
    bool handedOver = false;

    {
        CheckedFileOutputStream out (temporary, kWriteBufferBytes, outcome);
        handedOver = out.openedOk() && write (out);
    }

    // The outcome is final once the stream is gone: the last flush and the file's size included.
    if (handedOver && outcome.succeeded() && replaceTarget (temporary, target, options))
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
    return saveFileSafely (target, data, numBytes, {});
}

bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes, const SafeWriteOptions& options)
{
    return writeThenReplace (target, [&] (juce::OutputStream& out)
    {
        return numBytes == 0 || out.write (data, numBytes);
    }, options);
}

juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto dotted = extension.startsWithChar ('.') ? extension : "." + extension;
    return chosen.getFileExtension().equalsIgnoreCase (dotted) ? chosen : chosen.withFileExtension (dotted);
}
