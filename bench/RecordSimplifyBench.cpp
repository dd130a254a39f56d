#include "voice/CurveReduction.h"
#include "voice/RecordSimplify.h"

#include "support/SungTake.h"

#include <benchmark/benchmark.h>

// A long sung take drained after recording: 20,000 pitch points (slides, holds, vibrato, jitter)
// and pressure, slide and pan curves of 5,000 points each, copied out as the take drain copies
// it and thinned in the Musical mode at the strength given (percent). Target under 20 ms.
static void BM_RecordSimplifyLongTake (benchmark::State& state)
{
    const auto take = nvtest::SungTake::make (20000, 5000, 23).note;
    const double strength = (double) state.range (0) / 100.0;
    size_t pointsKept = 0;

    for (auto _ : state)
    {
        auto note = take;
        RecordSimplify (note, false, kSimplifyMusical, 0.25, strength, strength, false);
        pointsKept = note.pitchPoints.size() + note.pressurePoints.size() + note.slidePoints.size()
                     + note.panPoints.size();
        benchmark::DoNotOptimize (note.pitchPoints.data());
    }

    state.counters["points_in"] = 35000.0;
    state.counters["points_out"] = (double) pointsKept;
}
BENCHMARK (BM_RecordSimplifyLongTake)->Arg (0)->Arg (50)->Arg (100)->Unit (benchmark::kMillisecond);
