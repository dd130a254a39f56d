#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** The path of the last finished voice take's file. The take code on the message thread writes
    it; the voice panel's take row reads it from its own timer and its trash button clears it, so
    every read and write is one whole exchange under a lock held for a String copy. */
class SharedTakePath
{
public:
    juce::String get() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return path;
    }

    /** Stores path and returns the path it replaced. */
    juce::String exchange (const juce::String& newPath)
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto old = path;
        path = newPath;
        return old;
    }

private:
    mutable std::mutex lock;
    juce::String path;
};
