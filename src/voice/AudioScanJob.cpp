/*
 * Runs a scan of a magnitude grid into notes on a worker thread and hands the result to a callback
 * through the poster. The worker owns its grid and peaks, so the raw pointers in the scan input
 * hold until it ends. Starting again first stops and joins the previous worker, whose callback is
 * still posted, with no notes.
 */
#include "voice/AudioScanJob.h"

#include <juce_events/juce_events.h>

AudioScanJob::AudioScanJob (Poster p, Scanner s) : poster (std::move (p)), scanner (std::move (s)) {}

AudioScanJob::~AudioScanJob()
{
    cancel();
    join();
}

AudioScanInput AudioScanJob::makeArgs (const std::vector<float>& magnitudes, const std::vector<float>& columnPeaks,
                                       int columnCount, double startBeat, double endBeat, double tempoBpm)
{
    AudioScanInput in;
    in.magnitudes = magnitudes.empty() ? nullptr : magnitudes.data();
    in.columnCount = columnCount;
    in.startBeat = startBeat;
    in.endBeat = endBeat;
    in.tempoBpm = tempoBpm;

    // A grid shorter than its column count claims would be read past its end, and so would
    // column peaks fewer than the columns.
    if ((size_t) std::max (0, columnCount) * (size_t) in.binCount > magnitudes.size())
        in.columnCount = (int) (magnitudes.size() / (size_t) in.binCount);
    // Peaks are checked against the reduced count: with a binCount of 100, 750 magnitudes cut 10
    // claimed columns to 7, so 7 peaks suffice.
    in.columnPeaks = columnPeaks.size() >= (size_t) std::max (1, in.columnCount) ? columnPeaks.data() : nullptr;
    return in;
}

void AudioScanJob::start (std::vector<float> magnitudes, std::vector<float> columnPeaks, int columnCount,
                          double startBeat, double endBeat, double tempoBpm, const AudioScanSettings& settings,
                          ResultCallback onResult)
{
    cancelRequested.store (true);
    join();

    // Lowered only after the join, or the old scan could miss its cancellation.
    cancelRequested.store (false);
    running.store (true);
    progress.store (0.0f);

    try
    {
        worker = std::thread ([this, scan = scanner, magnitudes = std::move (magnitudes), columnPeaks = std::move (columnPeaks),
                               columnCount, startBeat, endBeat, tempoBpm, settings,
                               onResult = std::move (onResult)]() mutable {
            const auto input = makeArgs (magnitudes, columnPeaks, columnCount, startBeat, endBeat, tempoBpm);
            auto segments = scan (input, settings, &cancelRequested, [this] (float p) { progress.store (p); });
            // Falls before the result is posted, so a poller can see the job idle before its
            // callback has run.
            running.store (false);

            std::vector<Note> notes;
            if (cancelRequested.load() || segments.empty())
                progress.store (0.0f);
            else
            {
                notes = audioScanSegmentsToNotes (segments, false);
                progress.store (1.0f);
            }

            // Captures nothing of the job, so the call may run after the job is destroyed.
            poster ([onResult = std::move (onResult), notes = std::move (notes)]() mutable {
                if (onResult)
                    onResult (std::move (notes));
            });
        });
    }
    catch (...)
    {
        // No worker exists to lower the flag when thread creation throws.
        running.store (false);
        throw;
    }
}

void AudioScanJob::join()
{
    if (worker.joinable())
        worker.join();
}

void AudioScanJob::postToMessageThread (std::function<void()> call)
{
    juce::MessageManager::callAsync (std::move (call));
}
