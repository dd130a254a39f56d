#pragma once

#include "voice/SpectralScan.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

/** The background scan of a spectrogram into notes: one worker thread at a time, which runs the
    scan on its own copies and posts the notes (empty when cancelled or nothing was found) to the
    message thread.

    The poster decides how a result reaches the message thread; the standard one posts
    asynchronously, a test may run it in place or queue it. The scanner is the analysis the worker
    runs; the standard one is spectralScanToSegments. */
class AudioScanJob
{
public:
    using ResultCallback = std::function<void (std::vector<Note>)>;
    using Poster = std::function<void (std::function<void()>)>;
    using Scanner = std::function<std::vector<AudioScanSegment> (const AudioScanInput&, const AudioScanSettings&,
                                                                 const std::atomic<bool>* cancel,
                                                                 const std::function<void (float)>& progress)>;

    explicit AudioScanJob (Poster poster = postToMessageThread, Scanner scanner = spectralScanToSegments);

    /** Cancels and joins a running worker. */
    ~AudioScanJob();

    /** Packs the scan data into the input the scan reads; it points into the two vectors. */
    static AudioScanInput makeArgs (const std::vector<float>& magnitudes, const std::vector<float>& columnPeaks,
                                    int columnCount, double startBeat, double endBeat, double tempoBpm);

    /** Cancels and joins a previous worker, then starts a new one on the given data; the callback
        receives the notes through the poster. Throws std::system_error when no thread can start
        (no callback is posted then). */
    void start (std::vector<float> magnitudes, std::vector<float> columnPeaks, int columnCount, double startBeat,
                double endBeat, double tempoBpm, const AudioScanSettings& settings, ResultCallback onResult);

    /** The analysis the next start runs (a running worker keeps its own). */
    void setScanner (Scanner next)      { scanner = std::move (next); }

    /** From start until the worker's scan has returned. */
    bool isRunning() const noexcept     { return running.load(); }

    /** Asks a running worker to stop; its callback still comes, with no notes. */
    void cancel() noexcept              { cancelRequested.store (true); }

    bool isCancelRequested() const noexcept { return cancelRequested.load(); }

    /** 0..1 while running; 1 after notes were found, 0 after a cancelled or empty scan. */
    float getProgress() const noexcept  { return progress.load(); }

    /** Waits for the current worker, if any, without cancelling it. */
    void join();

    static void postToMessageThread (std::function<void()> call);

private:
    Poster poster;
    Scanner scanner;
    std::thread worker;
    std::atomic<bool> cancelRequested { false };
    std::atomic<bool> running { false };
    std::atomic<float> progress { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (AudioScanJob)
};
