#include "model/PointReduction.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A recorded controller or expression curve: 24,000 points (a minute at 400 points per second),
    slow movement with a faster wobble and sensor jitter, values 0..1 over beats. */
CurvePointList recordedCurve (int count)
{
    juce::Random random (42);
    CurvePointList points;
    points.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const double beat = i * 0.005;
        const double value = 0.5 + 0.3 * std::sin (beat * 0.9) + 0.1 * std::sin (beat * 6.3)
                             + 0.004 * (random.nextDouble() - 0.5);
        points.emplace_back (beat, juce::jlimit (0.0, 1.0, value));
    }

    return points;
}
} // namespace

static void BM_SimplifyRecordedCurveTo64Points (benchmark::State& state)
{
    const auto curve = recordedCurve ((int) state.range (0));

    for (auto _ : state)
    {
        auto reduced = simplifyPointsToCount (curve, 64);
        benchmark::DoNotOptimize (reduced.data());
    }

    state.counters["points_in"] = (double) curve.size();
    state.counters["points_out"] = (double) simplifyPointsToCount (curve, 64).size();
}
BENCHMARK (BM_SimplifyRecordedCurveTo64Points)->Arg (24000)->Unit (benchmark::kMillisecond);
