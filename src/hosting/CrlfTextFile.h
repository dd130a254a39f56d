#pragma once

#include <juce_core/juce_core.h>

/** The text with every line feed written as CRLF; a CRLF already there stays one. */
juce::String withCrlfLineEnds (const juce::String& text);

/** Replaces a small text file (a description cache entry, the in-flight marker, a rotated log) so
    that a reader in another process never sees it half written: the text, with CRLF line ends,
    is saved by saveFileSafely through a hidden temporary sibling, which is then moved over the
    target. A move that fails (a
    reader on another system holding the file open) is tried up to kMoveTries times, kMoveRetryMs
    apart; the temporary file never outlives the call. False when the text could not be written or
    never moved; the target is then as it was. Blocks for at most the retries. */
bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text);

namespace CrlfTextFile
{
constexpr int kMoveTries = 5;
constexpr int kMoveRetryMs = 100;
}
