#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

namespace nvbench
{
/** The clock the window benchmarks time the message thread's stretches with, in ms. */
inline double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** How long one stretch of the message thread took, in ms. */
template <typename Fn>
double timed (Fn&& fn)
{
    const auto start = nowMs();
    fn();
    return nowMs() - start;
}

/** Times one stretch of the message thread, keeping the longest seen. */
template <typename Fn>
void step (double& longestMs, Fn&& fn)
{
    longestMs = std::max (longestMs, timed (fn));
}
} // namespace nvbench
