#pragma once

#include <juce_core/juce_core.h>

/** Reads a file only when it is a regular file: a named pipe or a device handed over as a file
    (by a drop, or typed into a chooser) would block the message thread on its first read. */
namespace RegularFile
{
bool isRegular (const juce::File& file);

/** The whole file, when it is regular and at most maxBytes long; false otherwise. */
bool load (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes);
} // namespace RegularFile
