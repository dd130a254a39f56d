#pragma once

#include <juce_core/juce_core.h>

/** The one gate for files that come from outside the program (chosen, dropped, or left in the
    user's folders by anyone): only a regular file is read. A named pipe waits for a writer, a
    device such as /dev/zero never ends, a folder or a link that leads nowhere has nothing to read;
    each is refused before anything is opened, with a reason the user can read. */
namespace RegularFile
{
/** Ok when the path names a regular file (links followed); otherwise why not, as one sentence
    ("It is a folder, not a file." and the like). Looks at the path only: nothing is opened. */
juce::Result check (const juce::File& file);

bool isRegular (const juce::File& file);

/** The whole file, when it is regular and at most maxBytes long; otherwise why not. The file is
    opened without waiting and looked at again once open, so a path changed into a pipe after the
    check is still not waited on. */
juce::Result load (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes);

/** The whole file as UTF-8 text, under the same rules as load. */
juce::Result loadText (const juce::File& file, juce::String& out, juce::int64 maxBytes);

/** The sentence for a file above maxBytes. */
juce::String tooLargeText (juce::int64 maxBytes);
} // namespace RegularFile
