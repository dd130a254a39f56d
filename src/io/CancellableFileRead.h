#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Reads a whole file into memory in blocks of a megabyte, looking at the cancel flag (may be
    null) before each block, so that a reader on its own thread stops promptly when asked. False
    when the file cannot be read or the read was cancelled. */
bool readFileCancellably (const juce::File& file, juce::MemoryBlock& into, const std::atomic<bool>* cancel);
