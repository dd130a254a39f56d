#include "ui/foundation/RefreshPacedTimer.h"

RefreshPacedTimer::RefreshPacedTimer (juce::Component& ownerToFollow, juce::Timer& timerToPace, int interval)
    : owner (ownerToFollow), timer (timerToPace), intervalMs (interval)
{
    owner.addComponentListener (this);
}

RefreshPacedTimer::~RefreshPacedTimer()
{
    owner.removeComponentListener (this);
}

void RefreshPacedTimer::start()
{
    running = true;
    paced = false;
    timer.startTimer (intervalMs);
}

void RefreshPacedTimer::stop()
{
    running = false;
    paced = false;
    timer.stopTimer();
}

void RefreshPacedTimer::refreshAt (juce::uint32 nowMs)
{
    if (! running)
        return;

    if (! paced)
    {
        // The refresh paces the ticks from now on; the first is due at once.
        paced = true;
        timer.stopTimer();
        nextDueMs = nowMs;
    }

    // Differences of the 32-bit counter, safe across its wrap.
    if ((juce::int32) (nextDueMs - nowMs) > kEarlyMs)
        return;

    nextDueMs += (juce::uint32) intervalMs;

    // After a stall (a long paint, a blocked message thread) the ticks start afresh rather than
    // catching up in a burst.
    if ((juce::int32) (nextDueMs - nowMs) <= 0)
        nextDueMs = nowMs + (juce::uint32) intervalMs;

    timer.timerCallback();
}

void RefreshPacedTimer::componentParentHierarchyChanged (juce::Component&)
{
    // Taken off the screen, no refresh comes any more: the timer takes over again.
    if (running && paced && owner.getPeer() == nullptr)
    {
        paced = false;
        timer.startTimer (intervalMs);
    }
}
