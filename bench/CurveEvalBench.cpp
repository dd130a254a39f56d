/*
 * Times a million evalPitchCurve calls per iteration on one fixed curve, with the times ascending
 * or in random order, so the two results differ only by lookup order. Both benchmarks go through
 * evaluateAll, which builds its inputs before the timed loop.
 */
#include "model/CurveEval.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kPointCount = 64;
constexpr size_t kTimeCount = 1000000;

/** A 64-point pitch curve with Bezier handles on every point, ending on an origin point. */
CurvePointList makePitchCurve()
{
    CurvePointList curve;
    // Stops one short to leave room for the origin: i ends at 62, so the last x here is 62/63,
    // about 0.984.
    for (int i = 0; i < kPointCount - 1; ++i)
    {
        CurvePoint p (i / double (kPointCount - 1), 3.0 * std::sin (i * 0.7));
        p.handleInX = -0.004;
        p.handleInY = 0.3;
        p.handleOutX = 0.004;
        p.handleOutY = -0.3;
        curve.push_back (p);
    }

    CurvePoint origin (1.0, curve.back().value);
    origin.isOrigin = true;
    curve.push_back (origin);
    return curve;
}

std::vector<double> makeTimes (bool sorted)
{
    // The fixed seed gives both benchmarks the same set of times.
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (0.0, 1.0);
    std::vector<double> times (kTimeCount);

    for (auto& t : times)
        t = dist (rng);

    if (sorted)
        std::sort (times.begin(), times.end());

    return times;
}

void evaluateAll (benchmark::State& state, bool sorted)
{
    const CurvePointList curve = makePitchCurve();
    const std::vector<double> times = makeTimes (sorted);

    for (auto _ : state)
    {
        // Summing the results and handing over the total keeps the compiler from dropping the
        // calls.
        double sum = 0.0;
        for (double t : times)
            sum += evalPitchCurve (curve, t);
        benchmark::DoNotOptimize (sum);
    }

    // Reports evaluations per second.
    state.SetItemsProcessed (state.iterations() * (int64_t) times.size());
}

void BM_EvalPitchCurve_SortedTimes (benchmark::State& state) { evaluateAll (state, true); }
void BM_EvalPitchCurve_RandomTimes (benchmark::State& state) { evaluateAll (state, false); }
} // namespace

BENCHMARK (BM_EvalPitchCurve_SortedTimes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EvalPitchCurve_RandomTimes)->Unit (benchmark::kMillisecond);
