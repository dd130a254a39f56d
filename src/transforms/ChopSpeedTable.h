#pragma once

#include <array>
#include <functional>

/** The running area under a chop's speed over 256 equal steps of the chop range: entry 0 is 0 and
    entry i + 1 adds the speed at the step's centre, (i + 0.5) / 256, divided by 256. Equal steps of
    this area give short slices where the speed is high and long ones where it is low. The speed
    rule (its clamps, a rate) belongs to the caller. */
class ChopSpeedTable
{
public:
    static constexpr int kSteps = 256;

    explicit ChopSpeedTable (const std::function<double (double)>& speedAt);

    /** The whole area. */
    double total() const noexcept { return cumulative[kSteps]; }

    /** The position 0..1 of the chop range where the area reaches the target: the first step whose
        end reaches it, interpolated inside that step; 1 when no step does. */
    double positionOf (double target) const noexcept;

private:
    std::array<double, kSteps + 1> cumulative {};
};
