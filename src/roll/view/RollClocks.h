#pragma once

#include <juce_core/juce_core.h>

/** The three clocks the roll reads, injected so that tests drive time by hand.

    - The millisecond counter (32 bits, wraps after 49 days): short intervals, whose differences
      are taken as unsigned 32-bit values so the wrap does not disturb them.
    - The wall clock (64-bit milliseconds since 1970): press-and-hold timing, the count-in and
      arpeggio steps, which the mouse code and the play request stamp with the same clock.
    - The high-resolution millisecond clock (double): paint timing.
*/
class RollClocks
{
public:
    virtual ~RollClocks() = default;

    virtual juce::uint32 getMillisecondCounter() const noexcept = 0;
    virtual juce::int64 getWallClockMs() const noexcept = 0;
    virtual double getHighResolutionMs() const noexcept = 0;

    /** The framework's clocks. */
    static RollClocks& system();
};
