/*
 * Converts the text in memory first, then hands the finished UTF-8 bytes to saveFileSafely in one
 * call.
 */
#include "hosting/CrlfTextFile.h"

#include "io/SafeFileWrite.h"

juce::String withCrlfLineEnds (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Each line feed looks back one character: LF, CR, LF becomes CR, LF, CR, LF, the leading
        // one gaining its CR because previous starts at 0.
        if (c == '\n' && previous != '\r')
            result << '\r';

        result << juce::String::charToString (c);
        previous = c;
    }

    return result;
}

bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text)
{
    const auto crlf = withCrlfLineEnds (text);
    return saveFileSafely (target, crlf.toRawUTF8(), crlf.getNumBytesAsUTF8(),
                           { true, CrlfTextFile::kMoveTries, CrlfTextFile::kMoveRetryMs });
}
