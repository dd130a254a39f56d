#pragma once

#include "platform/MillisecondClock.h"

#include <atomic>

namespace nvtest
{
/** A millisecond clock that moves only when the test moves it. It starts well away from 0 so
    that "never" (a time of 0) and "now" differ, as they do on a running machine. */
class FakeMillisecondClock final : public MillisecondClock
{
public:
    explicit FakeMillisecondClock (juce::uint32 start = 100000) : now (start) {}

    juce::uint32 getMillisecondCounter() const noexcept override { return now.load(); }

    void set (juce::uint32 ms) { now.store (ms); }
    void advance (juce::uint32 ms) { now.fetch_add (ms); }

private:
    std::atomic<juce::uint32> now;
};
} // namespace nvtest
