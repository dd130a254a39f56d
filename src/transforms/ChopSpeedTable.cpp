/*
 * Sums the speed into a table once, at construction, so that a lookup only searches and
 * interpolates. The search expects entries that never fall, which holds while speedAt is not
 * negative.
 */
#include "transforms/ChopSpeedTable.h"

namespace
{
/** Keeps a flat step (zero area) from dividing by zero. */
constexpr double kFlatStepGuard = 1e-12;
} // namespace

ChopSpeedTable::ChopSpeedTable (const std::function<double (double)>& speedAt)
{
    cumulative[0] = 0.0;

    for (int i = 0; i < kSteps; ++i)
    {
        const double centre = (i + 0.5) / kSteps;
        cumulative[(size_t) i + 1] = cumulative[(size_t) i] + speedAt (centre) / kSteps;
    }
}

double ChopSpeedTable::positionOf (double target) const noexcept
{
    for (int k = 0; k < kSteps; ++k)
    {
        const double before = cumulative[(size_t) k];
        const double after = cumulative[(size_t) k + 1];

        // At a constant speed of 1, target 0.5 stops at k = 127 and gives about 128 / 256.
        if (target <= after)
            return (k + (target - before) / (after - before + kFlatStepGuard)) / kSteps;
    }

    return 1.0;
}
