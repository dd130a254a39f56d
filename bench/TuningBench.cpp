// Cost of retuning a large selection: 500 notes of 16 pitch points each, every point snapped and
// tuned with the root found under it, in one store batch. Target: under 20 ms.

#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/ApplyTuning.h"
#include "transforms/lfo_groove_tuning/TuningLists.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kNotes = 500;
constexpr int kPointsPerNote = 16;

void BM_ApplyTuningToNotes (benchmark::State& state)
{
    const auto tuning = buildPresetTunings().front();   // "5-Limit Major": root-dependent, roots from chords

    for (auto _ : state)
    {
        state.PauseTiming();
        NoteStore store;
        NoteIdSet ids;

        for (int i = 0; i < kNotes; ++i)
        {
            // Four-note chords a beat apart, so every point has a chord under it.
            const int id = store.createNote (48 + (i % 4) * 4 + (i / 4) % 12, (double) (i / 4), 1.0);
            CurvePointList points;

            for (int p = 0; p < kPointsPerNote; ++p)
                points.push_back (CurvePoint (p / (double) (kPointsPerNote - 1), 0.3 * ((p % 3) - 1)));

            store.setPitchPoints (id, points);
            ids.insert (id);
        }

        state.ResumeTiming();
        applyTuningToNotes (store, ids, tuning, false, 0, 442.0);
        benchmark::DoNotOptimize (store.getVersion());
    }

    state.counters["points"] = kNotes * kPointsPerNote;
}
BENCHMARK (BM_ApplyTuningToNotes)->Unit (benchmark::kMillisecond);
} // namespace
