#include "voice/panel/cal/CalibrateCardText.h"

#include "voice/panel/cal/CalibrateCardFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// "CALIBRATE VOICE" and its cancel while an analysis thread feeds frames, with the card's watch
// polling as the panel's tick does: the run word, the frame counter and the finished profile
// cross between the threads here. Plain (no panel, no editor), so the ThreadSanitizer build runs
// it next to the calibrator's own tests.

namespace CalibrateCardConcurrencyTest
{
namespace frames = calibratecardframes;

TEST (CalibrateCardConcurrency, CalibrateAndCancelWhileFramesRun)
{
    const auto script = frames::wholeRun();
    VoiceCalibrator calibrator;
    calibratecard::CalibrationWatch watch;
    std::atomic<bool> stop { false };
    std::atomic<int> framesFed { 0 };
    // The singer begins again with every press, as one would: the script restarts with it.
    std::atomic<int> presses { 0 };

    std::thread analysis ([&] {
        int pressesSeen = 0;

        for (size_t i = 0; ! stop.load(); i = (i + 1) % script.size())
        {
            if (const int now = presses.load(); now != pressesSeen)
            {
                pressesSeen = now;
                i = 0;
            }

            calibrator.processFrame (script[i], frames::kRate);
            framesFed.fetch_add (1);
        }
    });

    int results = 0;
    /** One tick of the card: the watch's poll, and what the card reads while a run goes on. */
    const auto tick = [&]
    {
        auto poll = watch.poll (calibrator);

        if (poll.result.has_value())
        {
            ++results;
            EXPECT_TRUE (poll.result->hasVowelTemplates());
            EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::idle);
            return true;
        }

        if (poll.refreshCard)
            juce::ignoreUnused (calibrator.getStepText(), calibrator.currentVowel.load(), calibrator.takesDone.load(),
                                calibrator.tooNoisy.load(), watch.stalled());

        std::this_thread::yield();
        return false;
    };

    for (int round = 0; round < 24; ++round)
    {
        // "CALIBRATE VOICE": a fresh run; the card counts its still ticks from nothing.
        calibrator.start();
        presses.fetch_add (1);
        watch.restart();

        if (round % 3 == 0)
        {
            // "CANCEL" while the frames come: in the room, or among the vowels.
            const int until = framesFed.load() + (round % 2 == 0 ? 300 : 2000);

            while (framesFed.load() < until)
                tick();

            calibrator.cancel();
            EXPECT_FALSE (watch.poll (calibrator).result.has_value());
            EXPECT_FALSE (watch.wasRunning());
            continue;
        }

        // The run goes to its end, and the tick after that takes its profile over, however
        // the two threads are scheduled: the result waits for the taking.
        bool taken = false;

        for (int polls = 0; polls < 5000000 && ! taken; ++polls)
            taken = tick();

        EXPECT_TRUE (taken) << round;
    }

    stop = true;
    analysis.join();
    EXPECT_GE (results, 16); // a cancelled round may have finished first

    // Whatever the storm left, the next run on this thread measures from the start.
    calibrator.start();
    watch.poll (calibrator);
    frames::feed (calibrator, script);
    const auto poll = watch.poll (calibrator);
    ASSERT_TRUE (poll.result.has_value());
    EXPECT_EQ (calibratecard::profileStatus (*poll.result), "F1 267-784  F2 714-2688 Hz  |  10 tmpl  floor -60 dB");
}
} // namespace CalibrateCardConcurrencyTest
