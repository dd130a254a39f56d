/*
 * Stresses the hand-over between an audio thread, which feeds blocks and stamps positions, and the
 * test's thread, which swaps frame callbacks and starts, ends and reads takes. Both work on one
 * recorder until the test clears the callback, stops the feed and joins the thread.
 */
#include "voice/InputRecorder.h"

#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <thread>

// Capture and analysis run while the message thread swaps the frame callback and begins and ends
// takes as fast as it can: under ThreadSanitizer any unsafe hand-over shows as a race.
TEST (InputRecorderStorm, CallbackSwapsAndTakesDuringCaptureAreSafe)
{
    InputRecorder recorder;
    recorder.analysisHop = 128;
    ASSERT_TRUE (recorder.prepareForHostInput (48000.0, true));

    const auto tone = nvtest::sineWave (220.0, 48000.0, 48000, 0.3f);
    std::atomic<bool> stopAudio { false };

    std::thread audio ([&] {
        // Wraps at 48000 - 256 = 47744, so start + 256 stays inside the tone.
        for (size_t start = 0; ! stopAudio.load(); start = (start + 256) % (tone.size() - 256))
        {
            const float* channels[] = { tone.data() + start };
            recorder.processHostInput (channels, 1, 256);
            recorder.stampHostPosition ((double) start);
            std::this_thread::yield();
        }
    });

    auto delivered = std::make_shared<std::atomic<int>> (0);
    juce::int64 framesSeen = 0;

    // Does at least 300 rounds, then goes on until 50 frames were delivered, with a cap so that a
    // stalled analysis cannot hang the test.
    for (int round = 0; round < 300 || (delivered->load() < 50 && round < 1000000); ++round)
    {
        // Each callback owns its own heap block, so a swap that released it during a call would
        // make the write below touch freed memory.
        auto payload = std::make_shared<std::vector<int>> (16, round);
        recorder.setFrameCallback ([payload, delivered] (const PitchTracker::Frame&) {
            (*payload)[0] += 1;
            delivered->fetch_add (1);
        });

        if (round % 3 == 0)
            recorder.beginTakeCapture (round);

        if (round % 3 == 2)
        {
            recorder.endTakeCapture();
            const auto count = recorder.getTakeFrameCount();
            for (juce::int64 i = 0; i < count; ++i)
                framesSeen += recorder.getTakeFrames()[i].startSample >= 0 ? 1 : 0;
        }
    }

    recorder.setFrameCallback ({});
    stopAudio = true;
    audio.join();

    EXPECT_GT (delivered->load(), 0);
    EXPECT_GE (framesSeen, 0);
}
