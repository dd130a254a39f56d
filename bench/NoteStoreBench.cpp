// Costs of the note store's edits and publication, of the undo history's memory, of the audio
// thread's snapshot acquisition and of rendering CC lanes for one block.

#include "model/NoteStore.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using namespace nvtest;

inline void pauseInSpin() noexcept
{
   #if defined (__x86_64__) || defined (__i386__)
    __builtin_ia32_pause();
   #endif
}

/** Heap bytes in use on the main arena, small blocks and mapped large ones. */
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

void BM_PublishSnapshotOfDenseSketch (benchmark::State& state)
{
    NoteStore store;
    fillDenseSketch (store);
    int velocity = 1;

    for (auto _ : state)
    {
        store.setVelocity (1, velocity);  // one edit, one publication
        velocity = velocity % 127 + 1;
    }

    state.counters["notes"] = kDenseNotes;
}
BENCHMARK (BM_PublishSnapshotOfDenseSketch)->Unit (benchmark::kMillisecond);

/** One undoable edit as a drag in the roll makes them, one note over and over: an undo step, then
    the edit and its publication. The argument multiplies the points of every curve: the cost must
    not follow it. */
void BM_UndoableEditOfDenseSketch (benchmark::State& state)
{
    NoteStore store;
    fillDenseSketch (store, (int) state.range (0));
    int velocity = 1;

    for (auto _ : state)
    {
        store.pushUndo();
        store.setVelocity (kDenseNotes / 2, velocity);
        velocity = velocity % 127 + 1;
    }

    state.counters["pointsPerNote"] = (double) ((kPitchPointsPerNote + 3 * kExpressionPointsPerCurve + kLfoPointsPerNote) * state.range (0));
}
BENCHMARK (BM_UndoableEditOfDenseSketch)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);

/** The memory a full undo history of edits to one note costs, as a multiple of the sketch's own. */
void BM_MemoryAfterHundredUndoableEdits (benchmark::State& state)
{
    for (auto _ : state)
    {
        const double before = heapBytesInUse();
        auto store = std::make_unique<NoteStore>();
        fillDenseSketch (*store);
        const double filled = heapBytesInUse() - before;

        for (int i = 0; i < NoteStore::kMaxUndoEntries; ++i)
        {
            store->pushUndo();
            store->setVelocity (1, 1 + i % 127);
        }

        const double edited = heapBytesInUse() - before;

        state.counters["sketchMB"] = filled / 1.0e6;
        state.counters["after100EditsMB"] = edited / 1.0e6;
        state.counters["ratio"] = edited / filled;
    }
}
BENCHMARK (BM_MemoryAfterHundredUndoableEdits)->Iterations (1)->Unit (benchmark::kMillisecond);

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

    // On a cache line of its own: the writer polls it, and the reader must not pay for that.
    alignas (64) std::atomic<bool> stop { false };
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

/** The same with the writer publishing at a fixed pace (every 2 us, 500,000 a second), so the
    reader meets the same number of publications however fast the writer could go. */
void BM_AcquireAndReleaseWhileWriterPublishesEvery2us (benchmark::State& state)
{
    NoteStore store;

    for (int i = 0; i < 8; ++i)
        store.createNote (60 + i, i, 1.0);

    // On a cache line of its own: the writer polls it, and the reader must not pay for that.
    alignas (64) std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto interval = std::chrono::microseconds (2);
        auto next = Clock::now();
        int v = 1;

        while (! stop.load (std::memory_order_relaxed))
        {
            next += interval;
            store.setVelocity (1, v);
            v = v % 127 + 1;

            // A spinning wait that leaves the core's resources to the reader.
            while (Clock::now() < next && ! stop.load (std::memory_order_relaxed))
                for (int i = 0; i < 16; ++i)
                    pauseInSpin();
        }
    });

    const auto versionBefore = store.getVersion();
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        auto guard = store.acquireSnapshot();
        benchmark::DoNotOptimize (guard.getNotes().size());
        guard.release();
    }

    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    stop.store (true);
    writer.join();
    state.counters["publicationsPerSecond"] = (double) (store.getVersion() - versionBefore) / seconds;
}
BENCHMARK (BM_AcquireAndReleaseWhileWriterPublishesEvery2us)->UseRealTime();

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
