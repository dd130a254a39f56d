#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** A test's view into the deep scan's walk: the hook runs on the scan's thread each time the walk
    enters a folder (depth 0 for a scan folder itself), before the walk tests the scanner's stop
    flag, which it is given. A test can hold the walk inside a tree this way and destroy the
    scanner while it is there. No hook is set outside tests.
*/
namespace ScanWalkHook
{
using Hook = std::function<void (const juce::File& folder, int depth, const std::atomic<bool>& stop)>;

/** Sets the hook for every scanner of the process; empty removes it. */
void setForTests (Hook hook);

/** Runs the hook, if one is set. */
void enter (const juce::File& folder, int depth, const std::atomic<bool>& stop);
} // namespace ScanWalkHook
