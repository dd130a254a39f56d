#include "transforms/lfo_groove_tuning/GrooveSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNegligible = 1e-4f;
} // namespace

bool GrooveSettings::isActive() const noexcept
{
    return enabled && amount > kNegligible
        && (! stepTable.empty() || std::abs (swing) > kNegligible || std::abs (accent) > kNegligible);
}

double GrooveSettings::stepOffset (std::int64_t step) const noexcept
{
    const double stepsPerBeatUsed = std::max (stepsPerBeat, 1);
    const double stepsPerCycle = stepsPerBeatUsed * cycleBeats;
    const auto cycleSteps = static_cast<std::int64_t> (std::llround (stepsPerCycle));

    if (cycleSteps > 0 && std::abs (stepsPerCycle - static_cast<double> (cycleSteps)) < 1e-9)
        step = ((step % cycleSteps) + cycleSteps) % cycleSteps;

    if (stepTable.empty())
        return (step % 2 != 0) ? static_cast<double> (swing) / 3.0 * static_cast<double> (amount) : 0.0;

    const auto size = static_cast<std::int64_t> (stepTable.size());
    const auto index = static_cast<size_t> (((step % size) + size) % size);
    return static_cast<double> (stepTable[index]) * static_cast<double> (amount);
}

double GrooveSettings::mapBeat (double beat) const noexcept
{
    if (! isActive())
        return beat;

    const double step = 1.0 / std::max (stepsPerBeat, 1);
    const double u = beat / step;
    const double floorU = std::floor (u);
    const auto i = static_cast<std::int64_t> (floorU);
    const double f = u - floorU;
    const double a = stepOffset (i);
    const double b = stepOffset (i + 1);
    return (floorU + f + a + (b - a) * grooveTightenCurve (f, tighten)) * step;
}

double GrooveSettings::unmapBeat (double beat) const noexcept
{
    if (! isActive())
        return beat;

    // Bracket the straight beat (offsets stay within a few steps), then halve the bracket until
    // it is far below any grid a beat can snap to.
    const double step = 1.0 / std::max (stepsPerBeat, 1);
    double low = beat - step;
    double high = beat + step;

    for (int i = 0; i < 64 && mapBeat (low) > beat; ++i)
        low -= step;

    for (int i = 0; i < 64 && mapBeat (high) < beat; ++i)
        high += step;

    for (int i = 0; i < 60 && high - low > 1e-12; ++i)
    {
        const double middle = (low + high) * 0.5;

        if (mapBeat (middle) < beat)
            low = middle;
        else
            high = middle;
    }

    return (low + high) * 0.5;
}

double grooveTightenCurve (double x, float tighten) noexcept
{
    if (tighten <= kNegligible)
        return x;

    const double c = static_cast<double> (std::clamp (tighten, 0.0f, 1.0f)) * 2.4 + 1.0;
    const double d = std::tanh (c / 2.0);

    if (d < 1e-9)
        return x;

    return std::tanh ((x - 0.5) * c) * 0.5 / d + 0.5;
}
