/*
 * Runs an InputRecorder through its two audio entry points, host blocks and the device callback,
 * and expects no allocation, no free and no lock wait while blocks are processed. Both tests first
 * switch on the filters, auto gain, gain curve and latency probe, so the optional stages are part
 * of what is measured. Setup comes before the counters are made, because preparing, loading a file
 * and opening a take may allocate. Later expectations on gain, playback position and the finished
 * take show that the measured calls did real work.
 */
#include "voice/InputRecorder.h"

#include "support/AllocationCounter.h"
#include "support/FakeAudioDevice.h"
#include "support/LockWaitCounter.h"
#include "support/TempFolder.h"
#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

using nvtest::kVoiceRate;

namespace
{
// Returns void because gtest's fatal assertions can only be used in functions that return nothing.
void switchEverythingOn (InputRecorder& recorder)
{
    recorder.lowPassHz = 6000.0f;
    recorder.highPassHz = 80.0f;
    recorder.autoGainEnabled = true;
    const float curve[] = { 0.2f, 0.7f, 1.0f };
    ASSERT_TRUE (recorder.publishGainCurve (curve, 3));
    recorder.gainCurveEnabled = true;
    recorder.armLatencyProbe();
}

juce::File writeVoiceFile (const juce::File& file, double rate, int samples)
{
    const auto tone = nvtest::sineWave (262.0, rate, samples, 0.4f);
    juce::WavAudioFormat wav;
    // The writer takes over the stream from createWriterFor. Its destructor on return completes
    // the WAV file, so the caller can load it at once.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    const float* channels[] = { tone.data() };
    writer->writeFromFloatArrays (channels, 1, samples);
    return file;
}
} // namespace

TEST (InputRecorderRealTime, HostInputNeitherAllocatesNorWaits)
{
    InputRecorder recorder;
    switchEverythingOn (recorder);
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    recorder.setFrameCallback ([] (const PitchTracker::Frame&) {});
    recorder.beginTakeCapture (0.0);

    const auto tone = nvtest::sineWave (262.0, kVoiceRate, 60000, 0.2f);
    // The second channel is the same tone one sample later, so the two inputs differ without a
    // second buffer.
    const float* channels[] = { tone.data(), tone.data() + 1 };
    recorder.processHostInput (channels, 2, 512); // the first block makes the coefficients

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    // Runs 77 blocks, starting at 512 up to 39424. The last ends at 39936, so the long block from
    // 40000 reads fresh samples.
    for (int start = 512; start + 512 <= 40000; start += 512)
    {
        const float* block[] = { tone.data() + start, tone.data() + start + 1 };
        recorder.processHostInput (block, 2, 512);
        recorder.stampHostPosition (start / 24000.0);
    }

    // A block of 10000 samples, nearly twenty times the usual 512, and mono after stereo: neither
    // change may cause an allocation.
    const float* longBlock[] = { tone.data() + 40000 };
    recorder.processHostInput (longBlock, 1, 10000);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (allocations.frees(), 0u);
    EXPECT_EQ (waits.count(), 0u);
    EXPECT_GT (recorder.autoGainDb.load(), 0.0f);
}

TEST (InputRecorderRealTime, DeviceCallbackPlayingAFileIntoAWavTakeNeitherAllocatesNorWaits)
{
    // Declared first so that it is destroyed last, after the recorder that works with files inside
    // it.
    nvtest::TempFolder folder;
    InputRecorder recorder;
    switchEverythingOn (recorder);
    juce::String message;
    ASSERT_TRUE (recorder.loadFileIntoBuffer (writeVoiceFile (folder.file ("voice.wav"), kVoiceRate, 20000), kVoiceRate, message));
    recorder.fileInputMode = true;
    recorder.filePlaying = true;
    recorder.previewLoop = true;
    recorder.loopStartSample = 1000;
    recorder.loopEndSample = 9000;

    auto manager = nvtest::openFakeDevice();
    ASSERT_TRUE (recorder.startWavTake (*manager, folder.file ("take.wav"), 2.0, true));
    recorder.setTakeStartSource (3.5);

    std::vector<float> input (512, 0.1f);
    juce::AudioBuffer<float> outputs (2, 512);
    const float* inputs[] = { input.data() };
    {
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        // Sixty blocks ask for 30720 samples, more than the file's 20000, so playback can only
        // still be on afterwards if the loop works.
        for (int block = 0; block < 60; ++block)
            recorder.audioDeviceIOCallbackWithContext (inputs, 1, outputs.getArrayOfWritePointers(), 2, 512, {});

        // The counts are read before finishWavTake, which is therefore free to allocate and wait.
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (allocations.frees(), 0u);
        EXPECT_EQ (waits.count(), 0u);
    }

    EXPECT_TRUE (recorder.filePlaying.load()); // looping between 1000 and 9000
    // Allows an overshoot of less than one block past the loop end.
    EXPECT_LT (recorder.filePlayPosition.load(), 9000 + 512);
    EXPECT_GT (outputs.getMagnitude (0, 0, 512), 0.0f); // the file is heard

    const auto take = recorder.finishWavTake();
    EXPECT_EQ (take.startPosition, 3.5);
    // 60 * 512 = 30720 samples at 48000 Hz is 0.64 s: the take has to hold every block.
    EXPECT_DOUBLE_EQ (take.seconds, 60 * 512 / kVoiceRate);
    EXPECT_TRUE (take.file.existsAsFile());
}
