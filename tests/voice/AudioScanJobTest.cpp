#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

/** A spectrogram of the given columns, each either silent (pitch < 0) or one bin lit at a pitch. */
std::vector<float> gridOf (const std::vector<double>& columnPitches)
{
    std::vector<float> grid (columnPitches.size() * AudioScan::kBins, 0.0f);
    for (size_t c = 0; c < columnPitches.size(); ++c)
        if (columnPitches[c] >= 0.0)
            grid[c * AudioScan::kBins + (size_t) std::lround ((columnPitches[c] - 21.0) * 4.0)] = 1.0f;
    return grid;
}

std::vector<double> repeat (double pitch, int count)
{
    return std::vector<double> ((size_t) count, pitch);
}

std::vector<double> join (std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

/** Results posted by the job, run when the test says so (as the message thread would). */
struct QueuedPoster
{
    std::vector<std::function<void()>> calls;
    std::mutex mutex;

    AudioScanJob::Poster poster()
    {
        return [this] (std::function<void()> call) {
            const std::lock_guard<std::mutex> lock (mutex);
            calls.push_back (std::move (call));
        };
    }

    void runAll()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& c : calls)
            c();
        calls.clear();
    }
};
} // namespace

TEST (AudioScanJob, FindsOneNotePerSteadyRunAndPostsItsNotes)
{
    // 40 columns over 4 beats: 10 columns of C4, a gap, 10 of E4.
    const auto pitches = join ({ repeat (60.0, 10), repeat (-1.0, 5), repeat (64.0, 10), repeat (-1.0, 15) });
    QueuedPoster posted;
    AudioScanJob job (posted.poster());
    std::vector<Note> result;
    bool called = false;

    job.start (gridOf (pitches), {}, 40, 0.0, 4.0, 120.0, {}, [&] (std::vector<Note> notes) {
        called = true;
        result = std::move (notes);
    });
    job.join();
    EXPECT_FALSE (job.isRunning());
    EXPECT_FALSE (called) << "the result waits for the message thread";
    posted.runAll();

    ASSERT_TRUE (called);
    ASSERT_EQ (result.size(), 2u);
    EXPECT_EQ (result[0].noteNumber, 60);
    EXPECT_NEAR (result[0].startBeat, 0.05, 1e-9);
    EXPECT_NEAR (result[0].lengthBeats, 0.9, 1e-9);
    EXPECT_EQ (result[1].noteNumber, 64);
    EXPECT_FLOAT_EQ (job.getProgress(), 1.0f);
    EXPECT_EQ (result[0].pressurePoints.size(), 2u) << "expression defaults given";
}

TEST (AudioScanJob, CancelledOrEmptyScansPostNoNotesAndZeroProgress)
{
    QueuedPoster posted;
    AudioScanJob job (posted.poster());
    int calls = 0;
    size_t lastCount = 99;
    const auto onResult = [&] (std::vector<Note> notes) {
        ++calls;
        lastCount = notes.size();
    };

    job.start (gridOf (repeat (-1.0, 20)), {}, 20, 0.0, 2.0, 120.0, {}, onResult);
    job.join();
    posted.runAll();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (lastCount, 0u);
    EXPECT_FLOAT_EQ (job.getProgress(), 0.0f);

    // A raised cancel flag empties the scan whatever it found so far.
    const auto grid = gridOf (repeat (60.0, 100));
    const auto in = AudioScanJob::makeArgs (grid, {}, 100, 0.0, 10.0, 120.0);
    EXPECT_EQ (spectralScanToSegments (in, {}, nullptr, {}).size(), 1u);
    std::atomic<bool> cancelled { true };
    EXPECT_TRUE (spectralScanToSegments (in, {}, &cancelled, {}).empty());
}

TEST (AudioScanJob, MakeArgsNeverClaimsMoreColumnsThanTheGridHolds)
{
    const std::vector<float> grid (3 * AudioScan::kBins, 0.0f);
    const auto in = AudioScanJob::makeArgs (grid, {}, 10, 0.0, 1.0, 90.0);
    EXPECT_EQ (in.columnCount, 3);
    EXPECT_EQ (in.columnPeaks, nullptr);
    EXPECT_DOUBLE_EQ (in.tempoBpm, 90.0);
    EXPECT_EQ (AudioScanJob::makeArgs ({}, {}, 5, 0.0, 1.0, 90.0).magnitudes, nullptr);
}

TEST (SpectralScanNow, FollowsThePathAndBreaksAtSilence)
{
    // Three syllables along one path: 60, 62 and 64, with silent columns between.
    const auto pitches = join ({ repeat (60.0, 5), repeat (-1.0, 3), repeat (62.0, 5), repeat (-1.0, 3),
                                 repeat (64.0, 5) });
    const auto grid = gridOf (pitches);
    const auto in = AudioScanJob::makeArgs (grid, {}, (int) pitches.size(), 0.0, 2.1, 120.0);

    const auto segments = spectralScanToSegmentsNow (in, {}, { { 0.0, 60.0 }, { 20.0, 64.0 } }, 1.5);
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segments[0].noteNumber, 60);
    EXPECT_EQ (segments[1].noteNumber, 62);
    EXPECT_EQ (segments[2].noteNumber, 64);

    EXPECT_TRUE (spectralScanToSegmentsNow (in, {}, { { 3.0, 60.0 } }, 1.5).empty()) << "one cell is no path";
    EXPECT_TRUE (spectralScanToSegmentsNow (in, {}, { { 0.0, 80.0 }, { 20.0, 80.0 } }, 1.5).empty())
        << "nothing near the path";
}

TEST (AudioScanSegmentsToNotes, CopiesPointsAndTintsWeakSegments)
{
    AudioScanSegment seg;
    seg.noteNumber = 57;
    seg.startBeat = 1.0;
    seg.lengthBeats = 0.5;
    seg.velocity = 90;
    seg.confidence = 0.05;
    AudioScanPoint handled;
    handled.time = 1.0;
    handled.value = 0.5;
    handled.hasHandles = true;
    handled.handleInX = -0.1;
    seg.points = { AudioScanPoint {}, handled };

    const auto notes = audioScanSegmentsToNotes ({ seg }, true);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes[0].ghosted);
    EXPECT_TRUE (notes[0].hasCustomColours);
    EXPECT_EQ (notes[0].colourA, 0x80F59E0Bu);
    ASSERT_EQ (notes[0].pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].pitchPoints[1].handleInX, -0.1);
    EXPECT_EQ (notes[0].velocity, 90);
}

TEST (AudioScan, KeepsFramesAndTimesAndReimportsOnlyAFile)
{
    AudioScan scan;
    scan.setFrames (std::vector<float> (2 * AudioScan::kBins, 0.5f), { 1.0f, 2.0f }, 2, 4.0, 8.0, 100.0);
    EXPECT_EQ (scan.getFrameCount(), 2);
    EXPECT_EQ (scan.copyFrames().size(), 2u * AudioScan::kBins);
    EXPECT_EQ (scan.copySecondaryFrames().size(), 2u);
    EXPECT_DOUBLE_EQ (scan.getStartBeat(), 4.0);
    EXPECT_DOUBLE_EQ (scan.getEndBeat(), 8.0);
    EXPECT_DOUBLE_EQ (scan.getStoredTime(), 100.0);

    const int before = scan.getImageGeneration();
    scan.rebuildImage();
    EXPECT_EQ (scan.getImageGeneration(), before + 1);

    juce::TemporaryFile file (".wav");
    file.getFile().replaceWithText ("x");
    scan.startImport (file.getFile().getParentDirectory().getFullPathName(), 120.0, 0.0);
    EXPECT_FALSE (scan.reimport()) << "a folder is not re-imported";
    scan.startImport (file.getFile().getFullPathName(), 97.0, 2.0);
    EXPECT_TRUE (scan.reimport());
    EXPECT_DOUBLE_EQ (scan.getImportRequest().tempoBpm, 97.0);

    scan.clear();
    EXPECT_EQ (scan.getFrameCount(), 0);
    EXPECT_FALSE (scan.reimport());
}
