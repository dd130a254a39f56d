#include "io/SafeFileWrite.h"

bool writeTextFileSafely (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);  // deletes itself unless moved

    {
        // Unbuffered: each write goes straight to the system and a short write is reported.
        // A buffered stream writes its buffer on flush and drops the outcome of that write.
        constexpr size_t kNoBuffer = 0;
        juce::FileOutputStream out (temp.getFile(), kNoBuffer);

        if (! out.openedOk())
            return false;

        if (! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        out.flush();  // syncs to the device; a failure shows in the status

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
