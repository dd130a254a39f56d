#include "voice/TakePolish.h"

#include <cmath>

bool TakePolish (Note& take, double, const TakePolishSettings& settings)
{
    const double step = settings.levelStep;
    const double window = settings.snapWindow * step;

    if (! (step > 0.0) || ! (window > 0.0))
        return false;

    bool changed = false;

    for (auto& point : take.pitchPoints)
    {
        const double level = std::round (point.value / step) * step;

        if (std::abs (point.value - level) <= window && point.value != level)
        {
            point.value = level;
            changed = true;
        }
    }

    return changed;
}
