#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FakeRollClocks.h"
#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

// Closing the editor while a melody is being extracted: the roll stops the worker and waits for
// it, and a result it had already posted finds the roll gone and adds nothing.

TEST (ScanExtractionLifetime, ClosingTheRollMidExtractionStopsTheWorkerAndDropsItsResult)
{
    NorvalentoAudioProcessor processor;
    processor.audioScan.setSpectrogram (std::vector<float> (40 * AudioScan::kBins, 0.0f), std::vector<float> (40, 0.5f), 40,
                                   0.0, 4.0, 120.0);

    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::atomic<bool> started { false };
    const auto poster = [&] (std::function<void()> call) {
        const std::lock_guard<std::mutex> lock (mutex);
        posted.push_back (std::move (call));
    };
    // Runs until it is asked to stop, then still finds notes: only the roll's guard drops them.
    const auto scanner = [&] (const AudioScanInput&, const AudioScanSettings&, const std::atomic<bool>* cancel,
                              const std::function<void (float)>&) {
        started = true;
        while (! cancel->load())
            std::this_thread::yield();
        return std::vector<AudioScanSegment> { { 60, 0.0, 1.0, 90, 0.8, {} } };
    };

    {
        nvtest::FakeRollClocks clocks;
        auto roll = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
        roll->processor = &processor;
        roll->audioScan = &processor.audioScan;
        roll->scanExtractJob = std::make_unique<AudioScanJob> (poster, scanner);

        ScanPanelInput::pressExtract (*roll);
        ASSERT_TRUE (roll->scanExtractJob->isRunning());
        while (! started.load())
            std::this_thread::yield();

        roll.reset();  // the editor closes mid-extraction
    }

    const std::lock_guard<std::mutex> lock (mutex);
    ASSERT_EQ (posted.size(), 1u) << "the worker ended before the roll did";
    posted.front()();
    EXPECT_EQ (processor.noteStore.getNoteCount(), 0);
    EXPECT_FALSE (processor.noteStore.canUndo());
}
