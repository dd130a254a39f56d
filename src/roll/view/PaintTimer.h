#pragma once

#include "roll/view/RollClocks.h"

/** Times one section of the roll's paint pass for the performance display.

    The slot keeps a decaying peak: each finished timing stores max(previous x 0.995, elapsed
    milliseconds), so a single slow frame stays visible for a few seconds. A disabled timer reads
    no clock and writes nothing, so timing costs nothing while the display is off.
*/
class PaintTimer
{
public:
    static constexpr float kPeakDecay = 0.995f;

    PaintTimer (float& targetSlot, bool enabled, const RollClocks& clocks = RollClocks::system()) noexcept;
    ~PaintTimer() { finish(); }

    PaintTimer (const PaintTimer&) = delete;
    PaintTimer& operator= (const PaintTimer&) = delete;

    /** Stores the elapsed time into the slot; only the first call counts. */
    void finish() noexcept;

private:
    float& target;
    bool running;
    const RollClocks& clock;
    double startMs = 0.0;
};
