/*
 * The constructor samples the clock and finish, called early or by the destructor, updates the
 * peak.
 */
#include "roll/view/PaintTimer.h"

#include <algorithm>

PaintTimer::PaintTimer (float& targetSlot, bool enabled, const RollClocks& clocks) noexcept
    : target (targetSlot), running (enabled), clock (clocks)
{
    if (running)
        startMs = clock.getHighResolutionMs();
}

void PaintTimer::finish() noexcept
{
    if (! running)
        return;

    running = false;
    const auto elapsed = static_cast<float> (clock.getHighResolutionMs() - startMs);
    // With 10 stored, a 4 ms paint leaves 9.95.
    target = std::max (target * kPeakDecay, elapsed);
}
