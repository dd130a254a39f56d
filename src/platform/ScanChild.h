#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Scans a plug-in file in a child process of our own helper, so that a plug-in that crashes or
    hangs while it is being described takes down only the child. */
namespace ScanChild
{
/** The helper's file name; it ships next to the standalone app and inside the VST3 bundle, beside
    the binary that runs it. */
inline constexpr const char* kHelperName = "norvalento_scan_child";

/** How long a scan may take before its child is killed. */
inline constexpr int kTimeoutMs = 20000;

enum class Outcome
{
    finished,     // the child exited by itself; its output holds what it found
    crashed,      // killed by a signal (the plug-in crashed) or by us after the time-out
    notStarted    // no helper, or it could not be run
};

struct Result
{
    Outcome outcome = Outcome::notStarted;
    juce::String output;
};

/** The helper beside the running binary (the app, the plug-in's .so or the test program). */
juce::File helperExecutable();

/** Runs the helper on the plug-in file and collects what it prints. The child's process id is in
    pidSlot while it runs (0 otherwise), so that its owner can kill it; a child still running after
    timeoutMs is killed. Blocks the calling thread, never the message thread's business. */
Result run (const juce::File& helper, const juce::String& pluginPath, int timeoutMs, std::atomic<int>& pidSlot);

/** Kills a running child at once. */
void kill (int pid) noexcept;
} // namespace ScanChild
