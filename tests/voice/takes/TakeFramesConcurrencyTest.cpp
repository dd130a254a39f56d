#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/VoiceEngineTestRig.h"
#include "voice/takes/TakeFrameHandler.h"
#include "voice/takes/TakeLogic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The take's two threads: the analysis thread runs the take's frame handler and appends frames,
// the message thread scans them. Under ThreadSanitizer an unsafe read of the growing list shows as
// a race.

namespace
{
constexpr double kTakeRate = 48000.0;
constexpr int kTakeHop = 128;

/** Stands in for the processor: counts what the take's live sink hands it. */
struct CountingLiveRing
{
    std::atomic<int> messages { 0 };
    void pushLiveMidi (const juce::MidiMessage&) { messages.fetch_add (1); }
};
} // namespace

TEST (TakeFramesConcurrency, TheTakesFrameHandlerNeitherAllocatesNorWaits)
{
    InputRecorder recorder;
    VoiceEngine engine;
    VoiceCalibrator calibrator;
    CountingLiveRing ring;
    engine.setMidiSink (kTakeRate, kTakeHop, 48.0, liveMidiSink (ring));
    const auto handler = takeFrameHandler (engine, calibrator, recorder, kTakeRate);
    calibrator.start();

    {
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        for (int frame = 0; frame < 400; ++frame)
            handler (frame < 300 ? nvtest::sungFrame (60.0f + (float) (frame / 100)) : nvtest::silentFrame());

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (waits.count(), 0u);
    }

    EXPECT_GE (ring.messages.load(), 2) << "the sung notes went to the live ring";
    calibrator.cancel();
}

TEST (TakeFramesConcurrency, TheScanReadsFramesWhileTheAnalysisAppendsThem)
{
    InputRecorder recorder;
    recorder.analysisHop = kTakeHop;
    ASSERT_TRUE (recorder.prepareForHostInput (kTakeRate, true));
    recorder.beginTakeCapture (0.0);

    // Tones of a fifth of a second with as much silence between: a segment each.
    std::vector<float> audio;
    for (int tone = 0; tone < 10; ++tone)
    {
        const auto sound = nvtest::sineWave (220.0 + 20.0 * tone, kTakeRate, 9600, 0.5f);
        audio.insert (audio.end(), sound.begin(), sound.end());
        audio.insert (audio.end(), 9600, 0.0f);
    }

    std::atomic<bool> fed { false };
    // The host feeds a tenth of a second at a time, once the analysis has caught up with the last
    // (as fast as the analysis goes, and never so fast that it drops audio, however slow the build).
    std::thread host ([&] {
        for (size_t at = 0; at < audio.size(); at += 4800)
        {
            const auto end = std::min (at + 4800, audio.size());
            nvtest::feedHost (recorder, std::vector<float> (audio.begin() + (std::ptrdiff_t) at, audio.begin() + (std::ptrdiff_t) end));
            nvtest::eventually ([&] { return recorder.getTakeFrameCount() >= (juce::int64) (end / kTakeHop) - 24; });
        }
        fed = true;
    });

    VoiceTakes::TakeState state;
    int segments = 0;
    float pitchSum = 0.0f;
    const auto close = [&] (int first, int last) {
        ++segments;
        for (int i = first; i <= last; ++i)
            pitchSum += recorder.getTakeFrames()[i].pitch;
    };

    while (! fed.load())
        VoiceTakes::scanSegments (state, recorder.getTakeFrames(), recorder.getTakeFrameCount(), 0.126f, 0.05f, false, close);

    host.join();
    const auto expected = (juce::int64) (audio.size() / kTakeHop) - 40;
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() >= expected; }));
    recorder.endTakeCapture();
    VoiceTakes::scanSegments (state, recorder.getTakeFrames(), recorder.getTakeFrameCount(), 0.126f, 0.05f, true, close);

    EXPECT_EQ (segments, 10);
    EXPECT_GT (pitchSum, 0.0f);
    recorder.stopAnalysisThread (InputRecorder::kStopTimeoutMs);
}
