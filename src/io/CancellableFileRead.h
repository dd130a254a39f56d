#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Reads a whole file into memory in blocks of a megabyte, looking at the cancel flag (may be
    null) before each block, so that a reader on its own thread stops promptly when asked; the
    progress (may be null) goes from 0 to `share` as the file is read. False when the file cannot
    be read or the read was cancelled. */
bool readFileCancellably (const juce::File& file, juce::MemoryBlock& into, const std::atomic<bool>* cancel,
                          std::atomic<float>* progress = nullptr, float share = 1.0f);
