#include "voice/LFODetect.h"
#include "voice/TakePolish.h"

#include "support/VibratoTakes.h"

#include <benchmark/benchmark.h>

#include <cmath>

// A finished take waits on its clean-up before it shows in the roll: the note is copied, its
// vibrato captured and its curve polished, as the roll's take finishing does. 2,000 points are
// ten seconds of voice at 200 points per second.

namespace
{
constexpr int kTakePoints = 2000;
constexpr double kTakeGridBeats = 0.25;

Note sungVibratoTake()
{
    nvtest::VibratoShape shape;
    shape.seconds = (kTakePoints - 1) / 200.0;
    shape.pointsPerSecond = 200.0;
    shape.onsetSeconds = 0.4;
    Note take = nvtest::vibratoTake (shape, 11);
    take.lengthBeats = 20.0;
    return take;
}

/** A sung line without vibrato: steps between scale notes joined by scoops, with jitter. */
Note sungPlainTake()
{
    juce::Random random (12);
    Note take = nvtest::takeOfPoints (kTakePoints, [&] (double t)
    {
        const double step = std::floor (t * 16.0);
        const double level = std::fmod (step * 5.0, 7.0);
        const double scoop = -0.6 * std::exp (-40.0 * (t * 16.0 - step));
        return level + scoop + 0.02 * (2.0 * random.nextDouble() - 1.0);
    });
    take.lengthBeats = 20.0;
    return take;
}

void cleanTake (benchmark::State& state, const Note& recorded)
{
    int captured = 0;
    size_t points = 0;

    for (auto _ : state)
    {
        Note take = recorded;
        captured = LFODetect::run (take, LfoDetectParams::strict());
        TakePolish (take, kTakeGridBeats, {});
        points = take.pitchPoints.size();
        benchmark::DoNotOptimize (take.pitchPoints.data());
    }

    state.counters["points_in"] = (double) recorded.pitchPoints.size();
    state.counters["points_out"] = (double) points;
    state.counters["lfos"] = captured;
}
} // namespace

static void BM_CleanVibratoTakeOf2000Points (benchmark::State& state)
{
    cleanTake (state, sungVibratoTake());
}
BENCHMARK (BM_CleanVibratoTakeOf2000Points)->Unit (benchmark::kMillisecond);

static void BM_CleanPlainTakeOf2000Points (benchmark::State& state)
{
    cleanTake (state, sungPlainTake());
}
BENCHMARK (BM_CleanPlainTakeOf2000Points)->Unit (benchmark::kMillisecond);
