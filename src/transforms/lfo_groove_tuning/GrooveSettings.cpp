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

    // Offsets stay within a couple of steps, so the straight step holding the beat is one of the
    // five around it; the first whose grooved interval holds the beat wins. A beat on a step's
    // grooved start goes back to that step exactly: a note played on the grid stays on it, to the
    // tick, when the groove is taken out. Elsewhere the halvings go on to the last bit a double
    // holds, so that a removed groove leaves no drift for the export to round into a tick.
    constexpr int kCandidatesAround = 2;
    constexpr int kMaxHalvings = 64;
    constexpr double kEdgeTolerance = 1e-9;

    const double step = 1.0 / std::max (stepsPerBeat, 1);
    const double u = beat / step;
    const auto first = static_cast<std::int64_t> (std::floor (u)) - kCandidatesAround;

    for (auto i = first; i <= first + 2 * kCandidatesAround; ++i)
    {
        const double a = stepOffset (i);
        const double start = static_cast<double> (i) + a;

        if (std::abs (u - start) <= kEdgeTolerance)
            return static_cast<double> (i) * step;
    }

    for (auto i = first; i <= first + 2 * kCandidatesAround; ++i)
    {
        const double a = stepOffset (i);
        const double b = stepOffset (i + 1);
        const double start = static_cast<double> (i) + a;
        const double end = static_cast<double> (i) + 1.0 + b;

        if (start >= end || u < start - kEdgeTolerance || u > end + kEdgeTolerance)
            continue;

        double lo = 0.0, hi = 1.0;

        for (int halving = 0; halving < kMaxHalvings; ++halving)
        {
            const double mid = (lo + hi) * 0.5;

            if (! (mid > lo && mid < hi))
                break;

            if (u > static_cast<double> (i) + mid + a + (b - a) * grooveTightenCurve (mid, tighten))
                lo = mid;
            else
                hi = mid;
        }

        return (static_cast<double> (i) + (lo + hi) * 0.5) * step;
    }

    return beat;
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
