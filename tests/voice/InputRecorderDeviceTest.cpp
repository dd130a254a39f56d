/*
 * Drives a recorder through a fake audio device: refused starts, a running capture and a stop. The
 * test itself pumps 4096 samples into the device callback in blocks, and analysis frames then
 * arrive from another thread, so their count is awaited while sample totals are read at once. The
 * recorder has to be stopped before the last pump, which shows that the device has let go of it.
 */
#include "voice/InputRecorder.h"

#include "support/FakeAudioDevice.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

TEST (InputRecorderDevice, StartsOnlyOnADeviceThatCanBeHeardAndStopsCleanly)
{
    InputRecorder recorder;
    juce::AudioDeviceManager closed;
    EXPECT_FALSE (recorder.startOnDevice (closed, true));
    auto deaf = nvtest::openFakeDevice ("Fake Device No Inputs");
    EXPECT_FALSE (recorder.startOnDevice (*deaf, true));
    EXPECT_FALSE (recorder.isRunning());

    auto manager = nvtest::openFakeDevice ("Fake Device", 44100.0);
    auto& device = nvtest::fakeDeviceOf (*manager);
    ASSERT_TRUE (recorder.startOnDevice (*manager, true));
    EXPECT_TRUE (recorder.startOnDevice (*manager, true)); // already running: nothing new
    EXPECT_FALSE (recorder.isHostInputMode());
    EXPECT_EQ (recorder.getDeviceManager(), manager.get());
    EXPECT_EQ (recorder.getSampleRate(), 44100.0);

    std::atomic<int> frames { 0 };
    recorder.setFrameCallback ([&frames] (const PitchTracker::Frame&) { ++frames; });
    recorder.monitorInput = true;
    recorder.highPassHz = 0.0f;
    const auto tone = nvtest::sineWave (220.0, 44100.0, 4096, 0.3f);

    for (int start = 0; start < 4096; start += 256)
        device.pump (tone.data() + start, 256);

    EXPECT_EQ (recorder.capturedTotal.load(), 4096);
    // The last pumped block ends with tone[4095], so index 255 of the output holds that sample at
    // the monitoring gain of 0.85.
    EXPECT_FLOAT_EQ (device.lastOutput().getSample (1, 255), 0.85f * tone[4095]); // heard on every output
    EXPECT_TRUE (nvtest::eventually ([&] { return frames.load() == 1 + (4096 - 1024) / 256; }));

    recorder.stop();
    EXPECT_FALSE (recorder.isRunning());
    EXPECT_FALSE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getDeviceManager(), nullptr);
    device.pump (tone.data(), 256);
    EXPECT_EQ (recorder.capturedTotal.load(), 4096); // no longer called
}
