#pragma once

#include <juce_core/juce_core.h>

/** A source of millisecond times, injected where code compares activity times so that tests can
    drive time by hand.

    The system clock is the framework's millisecond counter: milliseconds since the machine
    started, never going backwards. Differences are taken as unsigned 32-bit values so that a
    wrap of the counter does not disturb them.
*/
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;

    /** Milliseconds now. Thread-safe; never blocks or allocates. */
    virtual juce::uint32 getMillisecondCounter() const noexcept = 0;

    /** The process-wide system clock. */
    static MillisecondClock& system();
};
