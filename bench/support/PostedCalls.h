#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>

namespace nvbench
{
/** The calls a window posts to its message loop, run by the bench's thread, which plays the
    message thread while other threads work. */
struct PostedCalls
{
    void post (std::function<void()> call)
    {
        const std::lock_guard<std::mutex> guard (lock);
        calls.push_back (std::move (call));
    }

    bool empty()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return calls.empty();
    }

    /** Runs the calls posted so far, each timed as one stretch of the message thread: longestMs
        keeps the longest. */
    void runAll (double& longestMs)
    {
        std::deque<std::function<void()>> due;

        {
            const std::lock_guard<std::mutex> guard (lock);
            due.swap (calls);
        }

        for (auto& call : due)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            call();
            longestMs = std::max (longestMs, juce::Time::getMillisecondCounterHiRes() - start);
        }
    }

    std::mutex lock;
    std::deque<std::function<void()>> calls;
};
} // namespace nvbench
