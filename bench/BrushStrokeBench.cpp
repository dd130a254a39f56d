#include "roll/panels/strokes/BrushStrokeReduction.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
/** A hand-drawn slide of 2,000 samples over eight beats: a slow rise, a vibrato and a shaking hand. */
std::vector<BrushStrokeSample> drawnSlide()
{
    juce::Random random (7);
    std::vector<BrushStrokeSample> stroke;

    for (int i = 0; i < 2000; ++i)
    {
        const double beat = 2.0 + 8.0 * i / 1999.0;
        stroke.push_back ({ beat, 60.0 + 0.6 * beat + 0.4 * std::sin (beat * 11.0) + 0.03 * (random.nextDouble() - 0.5) });
    }

    return stroke;
}
} // namespace

// Target: under 2 ms at either end of the Simplify slider.
static void BM_ReduceBrushStroke2000Samples (benchmark::State& state)
{
    const auto stroke = drawnSlide();
    const double simplify = state.range (0) / 100.0;
    size_t points = 0;

    for (auto _ : state)
    {
        const auto note = reduceBrushSamples (stroke, simplify, nullptr);
        points = note->pitchPoints.size();
        benchmark::DoNotOptimize (points);
    }

    state.counters["points"] = (double) points;
}
BENCHMARK (BM_ReduceBrushStroke2000Samples)->Arg (5)->Arg (30)->Arg (100)->Unit (benchmark::kMillisecond);
