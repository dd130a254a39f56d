#pragma once

#include "hosting/scan/ScanResult.h"
#include "support/MessageQueue.h"

#include <thread>

namespace nvtest
{
/** The names of the list's entries, in order. */
inline juce::StringArray namesOf (const juce::Array<ScanResult>& list)
{
    juce::StringArray names;

    for (const auto& entry : list)
        names.add (entry.name);

    return names;
}

/** Delivers posted messages until the condition holds; the scan threads make it true. */
template <typename Condition>
void pumpUntil (Condition condition)
{
    while (! condition())
    {
        dispatchPendingMessages();
        std::this_thread::yield();
    }

    dispatchPendingMessages();
}
} // namespace nvtest
