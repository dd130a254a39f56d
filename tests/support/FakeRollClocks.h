#pragma once

#include "roll/view/RollClocks.h"

namespace nvtest
{
/** The roll's three clocks, moved by the test. advance() moves them together, as real time does;
    they start well away from 0 so that "never" (0) and "now" differ. */
class FakeRollClocks final : public RollClocks
{
public:
    juce::uint32 counterMs = 100000;
    juce::int64 wallMs = 1700000000000;
    double hiResMs = 5000.0;

    juce::uint32 getMillisecondCounter() const noexcept override { return counterMs; }
    juce::int64 getWallClockMs() const noexcept override         { return wallMs; }
    double getHighResolutionMs() const noexcept override         { return hiResMs; }

    void advance (int ms)
    {
        counterMs += static_cast<juce::uint32> (ms);
        wallMs += ms;
        hiResMs += ms;
    }
};
} // namespace nvtest
