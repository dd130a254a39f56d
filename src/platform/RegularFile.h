#pragma once

#include <juce_core/juce_core.h>

/** Reads a file only when it is a regular file: a named pipe or a device handed over as a file
    (by a drop, or typed into a chooser) would block the message thread on its first read. */
namespace RegularFile
{
bool isRegular (const juce::File& file);

/** Why the file cannot be read as a regular file, as the user reads it: it does not exist, is a
    link that leads nowhere or in a circle, a folder, or a device or pipe. Empty when it is a
    regular file (a link to one counts). Looks without opening anything. */
juce::String refusalReason (const juce::File& file);

/** The whole file, when it is regular and at most maxBytes long; false otherwise. */
bool load (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes);
} // namespace RegularFile
