#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"

#include "support/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The background scan: one worker at a time, its notes posted to the message thread, a cancelled
// or restarted scan answered with one empty callback.

namespace
{
/** 10 ms columns at 120 BPM: the given pitches (negative for silence), one lit bin each. */
std::vector<float> gridOf (const std::vector<double>& columnPitches)
{
    std::vector<float> grid (columnPitches.size() * AudioScan::kBins, 0.0f);
    for (size_t c = 0; c < columnPitches.size(); ++c)
        if (columnPitches[c] >= 0.0)
            grid[c * AudioScan::kBins + (size_t) std::lround ((columnPitches[c] - 21.0) * 4.0)] = 1.0f;
    return grid;
}

std::vector<double> runs (std::initializer_list<std::pair<double, int>> parts)
{
    std::vector<double> all;
    for (const auto& [pitch, count] : parts)
        all.insert (all.end(), (size_t) count, pitch);
    return all;
}

/** A scanner that waits until released (or cancelled) before it answers with one segment. */
struct HeldScanner
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    /** Set as the scan returns, however it ended. */
    std::atomic<bool> returned { false };

    AudioScanJob::Scanner scanner()
    {
        return [this] (const AudioScanInput&, const AudioScanSettings&, const std::atomic<bool>* cancel,
                       const std::function<void (float)>&) -> std::vector<AudioScanSegment> {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [&] { return released || cancel->load(); });
            const bool cancelled = cancel->load();
            returned.store (true);

            if (cancelled)
                return {};
            return { AudioScanSegment {} };
        };
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        released = true;
        changed.notify_all();
    }

    /** Wakes a waiting scan so that it sees its cancel flag. */
    void poke()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        changed.notify_all();
    }
};
} // namespace

TEST (AudioScanJob, FindsTheNotesOnItsWorkerAndPostsThemToTheMessageThread)
{
    // 40 columns of C4, a rest, 40 of E4: the real scan through the standard poster.
    const auto pitches = runs ({ { 60.0, 40 }, { -1.0, 20 }, { 64.0, 40 }, { -1.0, 20 } });
    AudioScanJob job;
    std::vector<Note> result;
    int calls = 0;

    job.start (gridOf (pitches), {}, (int) pitches.size(), 0.0, pitches.size() * 0.02, 120.0, {},
               [&] (std::vector<Note> notes) {
                   ++calls;
                   result = std::move (notes);
               });
    job.join();
    EXPECT_FALSE (job.isRunning());
    EXPECT_EQ (calls, 0) << "the notes wait for the message thread";
    nvtest::dispatchPendingMessages();

    ASSERT_EQ (calls, 1);
    ASSERT_EQ (result.size(), 2u);
    EXPECT_EQ (result[0].noteNumber, 60);
    EXPECT_NEAR (result[0].startBeat, 0.01, 1e-9);
    EXPECT_NEAR (result[0].lengthBeats, 39 * 0.02, 1e-9);
    EXPECT_EQ (result[1].noteNumber, 64);
    EXPECT_FALSE (result[0].ghosted);
    EXPECT_EQ (result[0].pressurePoints.size(), 2u) << "expression defaults given";
    EXPECT_FLOAT_EQ (job.getProgress(), 1.0f);
}

TEST (AudioScanJob, ACancelledRestartedOrEmptyScanPostsOneEmptyCallbackAndProgressZero)
{
    HeldScanner first, second;
    AudioScanJob job (AudioScanJob::postToMessageThread, first.scanner());
    std::vector<size_t> results;
    const auto onResult = [&] (std::vector<Note> notes) { results.push_back (notes.size()); };

    // A running scan restarted: the first ends with an empty callback, the second starts at 0.
    job.start (gridOf (runs ({ { 60.0, 10 } })), {}, 10, 0.0, 0.2, 120.0, {}, onResult);
    ASSERT_TRUE (job.isRunning());
    // The restart's cancel is seen by a scan that has not begun waiting yet without any poke, and
    // the flag is cleared again once that scan ended: the poker wakes the first scan until it has
    // returned rather than waiting to see the flag.
    std::thread poker ([&] {
        while (! first.returned.load())
        {
            first.poke();
            std::this_thread::yield();
        }
    });
    job.setScanner (second.scanner());
    job.start (gridOf (runs ({ { 60.0, 10 } })), {}, 10, 0.0, 0.2, 120.0, {}, onResult);
    poker.join();
    EXPECT_TRUE (job.isRunning());
    EXPECT_EQ (job.getProgress(), 0.0f);

    second.release();
    job.join();
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (results, (std::vector<size_t> { 0u, 1u }));
    EXPECT_EQ (job.getProgress(), 1.0f);

    // Cancelled while running: one empty callback, progress 0.
    HeldScanner third;
    job.setScanner (third.scanner());
    results.clear();
    job.start (gridOf (runs ({ { 60.0, 10 } })), {}, 10, 0.0, 0.2, 120.0, {}, onResult);
    job.cancel();
    third.poke();
    job.join();
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (results, (std::vector<size_t> { 0u }));
    EXPECT_EQ (job.getProgress(), 0.0f);

    // Nothing found looks the same.
    job.setScanner (spectralScanToSegments);
    results.clear();
    job.start (gridOf (runs ({ { -1.0, 20 } })), {}, 20, 0.0, 0.4, 120.0, {}, onResult);
    job.join();
    nvtest::dispatchPendingMessages();
    EXPECT_EQ (results, (std::vector<size_t> { 0u }));
    EXPECT_EQ (job.getProgress(), 0.0f);
}

TEST (AudioScanJob, MakeArgsNeverClaimsMoreThanItsVectorsHold)
{
    const std::vector<float> grid (3 * AudioScan::kBins, 0.0f);
    const auto in = AudioScanJob::makeArgs (grid, { 1.0f, 1.0f }, 10, 0.0, 1.0, 90.0);
    EXPECT_EQ (in.columnCount, 3);
    EXPECT_EQ (in.columnPeaks, nullptr) << "two peaks for three columns are none";
    EXPECT_EQ (in.binCount, 348);
    EXPECT_EQ (in.binsPerSemitone, 4.0);
    EXPECT_EQ (in.lowestMidi, 21.0);
    EXPECT_DOUBLE_EQ (in.tempoBpm, 90.0);
    const std::vector<float> peaks { 1.0f, 2.0f, 3.0f };
    EXPECT_EQ (AudioScanJob::makeArgs (grid, peaks, 3, 0.0, 1.0, 90.0).columnPeaks, peaks.data());
    EXPECT_EQ (AudioScanJob::makeArgs ({}, {}, 5, 0.0, 1.0, 90.0).magnitudes, nullptr);
}
