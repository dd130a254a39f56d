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

/** The reason with the system's words after it, when it gave some. */
juce::Result failure (const char* reason, const juce::String& systemText = {})
{
    return juce::Result::fail (systemText.isEmpty() ? juce::String (reason) : juce::String (reason) + " (" + systemText + ")");
}
} // namespace

juce::Result writeFileSafely (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                              const SafeWriteOptions& options)
{
    // A folder is never replaced by a file: the move would delete an empty one.
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return failure (SafeWriteReason::kTargetIsFolder);

    const auto folder = target.getParentDirectory();

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        if (const auto made = folder.createDirectory(); made.failed())
            return failure (SafeWriteReason::kNoFolder, made.getErrorMessage());

    if (! folder.isDirectory())
        return failure (SafeWriteReason::kNoFolder);

    const auto temporary = temporarySiblingOf (target, options.hiddenTemporary);
    temporary.deleteFile();

    CheckedFileOutputStream::Outcome outcome;
    bool handedOver = false;

    {
        CheckedFileOutputStream out (temporary, kWriteBufferBytes, outcome);
        handedOver = out.openedOk() && write (out);
    }

    // The outcome is final once the stream is gone: the last flush and the file's size included.
    auto result = juce::Result::ok();

    if (! outcome.opened)
        result = failure (SafeWriteReason::kFolderNotWritable, outcome.systemText);
    else if (! handedOver || ! outcome.succeeded())
        result = failure (SafeWriteReason::kIncomplete, outcome.systemText);
    else if (! replaceTarget (temporary, target, options))
        result = failure (SafeWriteReason::kNotReplaced);

    if (result.failed())
        temporary.deleteFile();

    return result;
}

bool saveFileSafely (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile())
        return false;

    juce::FileInputStream in (source);

    if (! in.openedOk())
        return false;

    const auto size = in.getTotalLength();

    return writeFileSafely (target, [&] (juce::OutputStream& out)
    {
        return out.writeFromInputStream (in, -1) == size;
    }).wasOk();
}

bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes)
{
    return saveFileSafely (target, data, numBytes, {});
}

bool saveFileSafely (const juce::File& target, const void* data, size_t numBytes, const SafeWriteOptions& options)
{
    return writeFileSafely (target, [&] (juce::OutputStream& out)
    {
        return numBytes == 0 || out.write (data, numBytes);
    }, options).wasOk();
}

juce::File withForcedExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto dotted = extension.startsWithChar ('.') ? extension : "." + extension;
    return chosen.getFileExtension().equalsIgnoreCase (dotted) ? chosen : chosen.withFileExtension (dotted);
}
