// Costs of the note store's publication, of the audio thread's snapshot acquisition and of
// rendering CC lanes for one block.

#include "model/NoteStore.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace nvtest;

void BM_PublishSnapshotOfDenseSketch (benchmark::State& state)
{
    NoteStore store;
    fillDenseSketch (store);
    int velocity = 1;

    for (auto _ : state)
    {
        store.setVelocity (1, velocity);  // one edit: one full copy published
        velocity = velocity % 127 + 1;
    }

    state.counters["notes"] = kDenseNotes;
}
BENCHMARK (BM_PublishSnapshotOfDenseSketch)->Unit (benchmark::kMillisecond);

void BM_AcquireAndReleaseSnapshot (benchmark::State& state)
{
    NoteStore store;
    fillDenseSketch (store);

    for (auto _ : state)
    {
        auto guard = store.acquireSnapshot();
        benchmark::DoNotOptimize (guard.getVersion());
        guard.release();
    }
}
BENCHMARK (BM_AcquireAndReleaseSnapshot);

/** The reader while a writer publishes as fast as it can (a small sketch, so publications are
    frequent): acquisition stays a few atomic operations, retried only when a publication lands
    between its two loads. */
void BM_AcquireAndReleaseWhileWriterPublishes (benchmark::State& state)
{
    NoteStore store;

    for (int i = 0; i < 8; ++i)
        store.createNote (60 + i, i, 1.0);

    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        int v = 1;

        while (! stop.load (std::memory_order_relaxed))
        {
            store.setVelocity (1, v);
            v = v % 127 + 1;
        }
    });

    for (auto _ : state)
    {
        auto guard = store.acquireSnapshot();
        benchmark::DoNotOptimize (guard.getNotes().size());
        guard.release();
    }

    stop.store (true);
    writer.join();
    state.counters["publications"] = (double) store.getVersion();
}
BENCHMARK (BM_AcquireAndReleaseWhileWriterPublishes)->UseRealTime();

/** 16 lanes of 64 points each, read at 16 control points of one block. */
void BM_RenderCcLanes16LanesOneBlock (benchmark::State& state)
{
    constexpr int kLanes = 16;
    constexpr int kControlPoints = 16;
    constexpr int kBlockSamples = 512;
    constexpr double kBeatsPerBlock = 512.0 / 48000.0 * 2.0;  // 120 bpm at 48 kHz

    NoteStore store;

    for (int k = 0; k < kLanes; ++k)
    {
        const int id = store.addCcLane (k + 1, "");
        CurvePointList points;

        for (int i = 0; i < 64; ++i)
            points.emplace_back (i * 0.5, 0.5 + 0.5 * std::sin (i * 0.7 + k));

        store.appendCcLanePoints (id, points);
    }

    double beats[kControlPoints];
    int offsets[kControlPoints];
    CcLaneEvent events[NoteStore::kMaxCcLaneEvents];
    int eventOffsets[NoteStore::kMaxCcLaneEvents];
    double blockStart = 0.0;
    int eventCount = 0;

    for (auto _ : state)
    {
        for (int j = 0; j < kControlPoints; ++j)
        {
            beats[j] = blockStart + kBeatsPerBlock * j / kControlPoints;
            offsets[j] = kBlockSamples * j / kControlPoints;
        }

        eventCount += store.renderCcLanes (beats, offsets, kControlPoints, events, eventOffsets);
        blockStart = blockStart > 30.0 ? 0.0 : blockStart + kBeatsPerBlock;
    }

    state.counters["eventsPerBlock"] = benchmark::Counter ((double) eventCount / (double) state.iterations());
}
BENCHMARK (BM_RenderCcLanes16LanesOneBlock);
} // namespace
