#include "hosting/CrlfTextFile.h"

juce::String withCrlfLineEnds (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n' && previous != '\r')
            result << '\r';

        result << juce::String::charToString (c);
        previous = c;
    }

    return result;
}

bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();

    // Hidden, and unique per call: two threads replacing the same file never share a temporary.
    const auto temporary = folder.getNonexistentChildFile ("." + target.getFileName() + ".tmp", {}, false);

    bool written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            const auto crlf = withCrlfLineEnds (text);
            written = out.write (crlf.toRawUTF8(), crlf.getNumBytesAsUTF8());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    bool moved = false;

    for (int attempt = 0; written && attempt < CrlfTextFile::kMoveTries && ! moved; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (CrlfTextFile::kMoveRetryMs);

        moved = temporary.moveFileTo (target);
    }

    if (temporary.existsAsFile())
        temporary.deleteFile();

    return moved;
}
