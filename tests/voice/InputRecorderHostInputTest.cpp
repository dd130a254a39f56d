/*
 * Tests the path from a host's audio block to captured samples and analysis frames. Blocks are
 * mixed to mono and conditioned by gain, filters and response curve, then captured, counted and
 * passed through a ring to the analysis thread. Tests of the sound run without that thread and
 * compare samples directly, while those about frames wait for it to catch up. Several of them
 * depend on sample clocks agreeing across a long block, a change of hop, a full ring or a restart.
 */
#include "voice/InputRecorder.h"

#include "support/VoiceSignals.h"
#include "voice/InputRecorderTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using nvtest::kVoiceRate;

namespace
{
constexpr int kHostBlock = 512;

std::vector<float> constant (float value, int count = 4096)
{
    return std::vector<float> ((size_t) count, value);
}

// Flipping the sign at every sample gives the highest frequency the rate can carry, so a low-pass
// that runs is sure to show. Any block of it also peaks at exactly the given value.
std::vector<float> alternating (float value, int count = 4096)
{
    std::vector<float> out ((size_t) count);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (i % 2 == 0) ? value : -value;
    return out;
}

/** Runs the channels (nullopt: a null channel pointer) through a host-fed recorder without
    analysis, block by block, and returns what it captured. */
std::vector<float> conditioned (InputRecorder& recorder, const std::vector<std::optional<std::vector<float>>>& channels)
{
    // The length comes from the first channel, which therefore must not be null. The other
    // channels must be at least as long.
    const int length = (int) channels.front()->size();
    for (int start = 0; start < length; start += kHostBlock)
    {
        std::vector<const float*> pointers;
        for (const auto& channel : channels)
            pointers.push_back (channel ? channel->data() + start : nullptr);
        recorder.processHostInput (pointers.data(), (int) pointers.size(), juce::jmin (kHostBlock, length - start));
    }

    return nvtest::latestCaptured (recorder, length);
}

// One row of the conditioning table. configure runs before the recorder is prepared, and check
// receives the first input channel along with the captured output.
struct ConditioningCase
{
    const char* name;
    std::function<void (InputRecorder&)> configure;
    std::vector<std::optional<std::vector<float>>> channels;
    std::function<void (const std::vector<float>& in, const std::vector<float>& out)> check;
};

// A tolerance of 0 asks for the very same value, which shows that a stage was skipped and not
// merely mild. The assertion leaves this helper at the first mismatch, so a failure prints one
// line instead of thousands.
void expectEach (const std::vector<float>& out, const std::function<float (size_t)>& expected, float tolerance, const char* name)
{
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], expected (i), tolerance) << name << " at " << i;
}

// Runs the input through a second recorder with a known corner, so that a case can compare filter
// output without repeating the filter's arithmetic.
std::vector<float> lowPassedAt (float hz, const std::vector<float>& in)
{
    InputRecorder reference;
    reference.highPassHz = 0.0f;
    reference.lowPassHz = hz;
    reference.prepareForHostInput (kVoiceRate, false);
    return conditioned (reference, { in });
}
} // namespace

TEST (InputRecorderHostInput, ConditionsTheBlockAsTheSettingsSay)
{
    const auto sine = nvtest::sineWave (440.0, kVoiceRate, 4096, 0.3f);

    // The unusual values sit at the edges of a rule. 0.4 beside a null channel must stay 0.4 and
    // not be halved to 0.2, 6.0206 dB is 20 * log10 (2), and 29 and 999 Hz lie just below the
    // corners at which the filters begin to run.
    const ConditioningCase cases[] = {
        { "two channels give their mean", [] (InputRecorder&) {}, { constant (0.4f), constant (0.2f) },
          [] (auto&, auto& out) { expectEach (out, [] (size_t) { return 0.3f; }, 1e-6f, "mean"); } },
        { "a null channel counts as absent", [] (InputRecorder&) {}, { constant (0.4f), std::nullopt },
          [] (auto&, auto& out) { expectEach (out, [] (size_t) { return 0.4f; }, 0.0f, "null"); } },
        { "0.005 dB applies no gain", [] (InputRecorder& r) { r.inputGainDb = 0.005f; }, { sine },
          [] (auto& in, auto& out) { expectEach (out, [&in] (size_t i) { return in[i]; }, 0.0f, "0.005 dB"); } },
        { "-100 dB mutes", [] (InputRecorder& r) { r.inputGainDb = -100.0f; }, { sine },
          [] (auto&, auto& out) { expectEach (out, [] (size_t) { return 0.0f; }, 0.0f, "-100 dB"); } },
        { "6 dB doubles", [] (InputRecorder& r) { r.inputGainDb = 6.0206f; }, { sine },
          [] (auto& in, auto& out) { expectEach (out, [&in] (size_t i) { return 2.0f * in[i]; }, 1e-5f, "6 dB"); } },
        { "29 Hz runs no high-pass", [] (InputRecorder& r) { r.highPassHz = 29.0f; }, { constant (0.5f) },
          [] (auto&, auto& out) { expectEach (out, [] (size_t) { return 0.5f; }, 0.0f, "29 Hz"); } },
        { "30 Hz takes the offset out", [] (InputRecorder& r) { r.highPassHz = 30.0f; }, { constant (0.5f, 48000) },
          [] (auto&, auto& out) { EXPECT_NEAR (out.back(), 0.0f, 1e-4f); } },
        { "999 Hz runs no low-pass", [] (InputRecorder& r) { r.lowPassHz = 999.0f; }, { alternating (0.5f) },
          [] (auto& in, auto& out) { expectEach (out, [&in] (size_t i) { return in[i]; }, 0.0f, "999 Hz"); } },
        { "a corner past 0.45 of the rate runs at 0.45 of it", [] (InputRecorder& r) { r.lowPassHz = 30000.0f; }, { alternating (0.5f) },
          [] (auto& in, auto& out) {
              // At 48 kHz the limit is 21600 Hz, so asking for 30000 must give exactly what asking
              // for 21600 gives.
              const auto reference = lowPassedAt (0.45f * (float) kVoiceRate, in);
              expectEach (out, [&reference] (size_t i) { return reference[i]; }, 0.0f, "0.45 x rate");
              EXPECT_LT (std::abs (out.back()), 0.4f); // it did filter
          } },
        { "the straight response curve leaves the level", [] (InputRecorder& r) { r.gainCurveEnabled = true; }, { sine },
          [] (auto& in, auto& out) { expectEach (out, [&in] (size_t i) { return in[i]; }, 2e-5f, "straight curve"); } },
        { "a curve asking 1000 times the level gives 8", [] (InputRecorder& r) {
              // Both points ask for far more level than the input of 0.0001 has. The gain stops at
              // 8, which gives 0.0008.
              const float lifted[] = { 1.0f, 1.0f };
              ASSERT_TRUE (r.publishGainCurve (lifted, 2));
              r.gainCurveEnabled = true;
          }, { constant (0.0001f) },
          [] (auto&, auto& out) { expectEach (out, [] (size_t) { return 0.0008f; }, 1e-7f, "limited to 8"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InputRecorder recorder;
        // Set before configure so that a case can choose its own corner. Left running, the
        // high-pass would pull the constant inputs towards 0 and spoil the comparisons.
        recorder.highPassHz = 0.0f;
        c.configure (recorder);
        ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, false));
        const auto out = conditioned (recorder, c.channels);
        c.check (*c.channels.front(), out);
    }
}

TEST (InputRecorderHostInput, WithoutASourceTheCallbackClearsItsOutputsAndMovesNoMeter)
{
    InputRecorder recorder;
    const auto loud = constant (0.9f, kHostBlock);
    // Starts out as ones, so that zeros afterwards prove the callback wrote to it. Leaving an
    // output untouched could play whatever the buffer held.
    std::vector<float> out ((size_t) kHostBlock, 1.0f);
    const float* inputs[] = { loud.data() };
    float* outputs[] = { out.data() };

    recorder.audioDeviceIOCallbackWithContext (inputs, 1, outputs, 1, kHostBlock, {});
    recorder.processHostInput (inputs, 1, kHostBlock); // not in host mode: ignored

    EXPECT_EQ (out, std::vector<float> ((size_t) kHostBlock, 0.0f));
    EXPECT_EQ (recorder.peakHold.load(), 0.0f);
    EXPECT_EQ (recorder.levelEnvelope.load(), 0.0f);
    EXPECT_EQ (recorder.capturedTotal.load(), 0);
    EXPECT_EQ (recorder.hostSampleCount.load(), 0);
}

TEST (InputRecorderHostInput, AutomaticGainClimbsToItsTargetWithoutPassingIt)
{
    InputRecorder quiet;
    quiet.highPassHz = 0.0f;
    quiet.autoGainEnabled = true;
    quiet.prepareForHostInput (kVoiceRate, false);
    nvtest::feedHost (quiet, constant (0.003f, 48000));
    EXPECT_EQ (quiet.autoGainDb.load(), 0.0f); // never saw a peak above 0.004: gain 1

    InputRecorder recorder;
    recorder.highPassHz = 0.0f;
    recorder.autoGainEnabled = true;
    recorder.prepareForHostInput (kVoiceRate, false);

    // The gain that lifts a peak of 0.089 to 0.89 is a factor of 10.
    const float targetDb = 20.0f * std::log10 (0.89f / 0.089f); // 20 dB
    // 400 blocks of 512 samples last about 4.3 s. The climb needs about 1 s for the first 14 dB
    // and 1.5 s for the last 6, so the gain has settled well before the end.
    const auto tone = alternating (0.089f, kHostBlock * 400); // every block peaks at exactly 0.089
    std::vector<float> dbAfterBlock;

    for (size_t start = 0; start < tone.size(); start += kHostBlock)
    {
        const float* channels[] = { tone.data() + start };
        recorder.processHostInput (channels, 1, kHostBlock);
        dbAfterBlock.push_back (recorder.autoGainDb.load());
    }

    // The gain may only rise, and may pass the target by no more than rounding. Overshooting and
    // coming back would fail one of the two checks.
    for (size_t i = 1; i < dbAfterBlock.size(); ++i)
    {
        ASSERT_GE (dbAfterBlock[i], dbAfterBlock[i - 1]) << i;
        ASSERT_LE (dbAfterBlock[i], targetDb + 1e-3f) << i;
    }

    // 14 dB a second while the gain is off by more than a factor 2, then 4 dB a second.
    const double blockSeconds = kHostBlock / kVoiceRate;
    // Turns a time into the block that ends nearest to it. At about 10.7 ms a block, 0.5 s is 47
    // blocks, so index 46.
    const auto dbAt = [&] (double seconds) { return dbAfterBlock[(size_t) std::lround (seconds / blockSeconds) - 1]; };
    EXPECT_NEAR (dbAt (0.5), 7.0f, 0.3f);
    // Both times lie in the slow part of the climb, where a quarter of a second adds 1 dB.
    EXPECT_NEAR (dbAt (1.5) - dbAt (1.25), 1.0f, 0.1f);
    EXPECT_NEAR (dbAfterBlock.back(), targetDb, 1e-3f) << dbAfterBlock.back();
}

TEST (InputRecorderHostInput, ABlockLongerThanTheWorkBufferIsCountedAndCapturedWhole)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    std::atomic<juce::int64> lastEnd { 0 };
    recorder.setFrameCallback ([&] (const PitchTracker::Frame& frame) { lastEnd = frame.startSample + 1024; });

    const auto block = nvtest::sineWave (220.0, kVoiceRate, 10000, 0.3f);
    const float* channels[] = { block.data() };
    // All 10000 samples go in with one call, so the recorder has to split them itself without
    // losing any at the joins.
    recorder.processHostInput (channels, 1, 10000);

    EXPECT_EQ (recorder.hostSampleCount.load(), 10000);
    EXPECT_EQ (recorder.capturedTotal.load(), 10000);
    EXPECT_EQ (recorder.droppedSamples.load(), 0);

    // Frames at 1024 and every 256 samples after it, the last ending at sample 9984.
    EXPECT_TRUE (nvtest::eventually ([&] { return lastEnd.load() == 9984; })) << lastEnd.load();
    // That makes 1 + 35 = 36 frames. The last 16 samples are captured but don't complete another
    // hop.
    EXPECT_EQ (recorder.frameSequence.load(), 1 + (9984 - 1024) / 256);
}

TEST (InputRecorderHostInput, ASecondAtHop128Gives368Frames)
{
    InputRecorder recorder;
    recorder.analysisHop = 128;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    nvtest::feedHost (recorder, nvtest::sineWave (330.0, kVoiceRate, 48000, 0.3f));

    EXPECT_TRUE (nvtest::eventually ([&] { return recorder.lastFrameEnd.load() == 48000; }));
    // The first frame needs 1024 samples and the other 46976 hold exactly 367 hops of 128, so the
    // last frame ends on sample 48000 with nothing left over.
    EXPECT_EQ (recorder.frameSequence.load(), 368);
    EXPECT_EQ (recorder.capturePosition.load(), 48000);
}

// A plug-in's host capture runs from prepareToPlay on at the default hop; the microphone then asks
// for 128 without a restart, since a healthy capture is left alone.
TEST (InputRecorderHostInput, AHopAskedWhileCaptureRunsTakesEffectOnTheSameClock)
{
    std::vector<juce::int64> starts;
    // Room for the 553 frames expected below, so the list doesn't have to grow while the analysis
    // thread is adding to it.
    starts.reserve (1024);
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    recorder.setFrameCallback ([&] (const PitchTracker::Frame& frame) { starts.push_back (frame.startSample); });

    // 184 frames 256 apart, the last ending with the last sample fed: all of it has been read.
    constexpr int kFirstPart = 1024 + 183 * 256;
    const auto tone = nvtest::sineWave (330.0, kVoiceRate, 96000, 0.3f);
    nvtest::feedHost (recorder, { tone.begin(), tone.begin() + kFirstPart });
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.lastFrameEnd.load() == kFirstPart; }));

    recorder.analysisHop = 128;
    ASSERT_TRUE (recorder.restartHostInput (kVoiceRate));
    nvtest::feedHost (recorder, { tone.begin() + kFirstPart, tone.end() });
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.lastFrameEnd.load() == 96000; }));
    // Taking the callback out first keeps the analysis thread from adding to the list while it is
    // read below.
    recorder.setFrameCallback ({});

    // The tracker then fills its window anew and goes on every 128 samples, dated on the clock it
    // counted before.
    const size_t before = 184;
    // 48128 samples follow the change of hop: one full window of 1024 and then 47104 / 128 = 368
    // hops, so 184 + 369 = 553 frames in all.
    ASSERT_EQ (starts.size(), before + 1 + (96000 - kFirstPart - 1024) / 128);
    EXPECT_EQ (starts[before - 1], kFirstPart - 1024);
    // The first frame after the change starts where the last one ended, so its window holds none
    // of the earlier samples.
    EXPECT_EQ (starts[before], kFirstPart);

    for (size_t i = before + 1; i < starts.size(); ++i)
        ASSERT_EQ (starts[i] - starts[i - 1], 128) << i;

    EXPECT_EQ (recorder.capturePosition.load(), 96000);
}

TEST (InputRecorderHostInput, AFullRingCountsExactlyTheOverflowAndShiftsTheTakeFrames)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));

    // The first frame holds the analysis thread in the callback, so the ring fills up behind it.
    std::atomic<bool> entered { false }, release { false };
    recorder.setFrameCallback ([&] (const PitchTracker::Frame&) {
        entered = true;
        while (! release.load())
            std::this_thread::yield();
    });

    // After the first window 65536 + 999 = 66535 samples remain. With 65535 places in the ring,
    // exactly 1000 find no room.
    const auto tone = nvtest::sineWave (220.0, kVoiceRate, 1024 + InputRecorder::kCaptureFifoSize + 999, 0.3f);
    nvtest::feedHost (recorder, { tone.begin(), tone.begin() + 1024 });
    // Once the callback has been entered, the first window has left the ring and the thread takes
    // nothing more out. Filling it sooner would make the number of lost samples depend on timing.
    ASSERT_TRUE (nvtest::eventually ([&] { return entered.load(); }));

    recorder.beginTakeCapture (0.0);
    nvtest::feedHost (recorder, { tone.begin() + 1024, tone.end() }, 8192);

    // The ring holds 65,535 samples; the 1000 after them are lost for analysis and counted.
    EXPECT_EQ (recorder.droppedSamples.load(), 1000);
    EXPECT_EQ (recorder.droppedTotal.load(), 1000);
    // The captured total includes the samples that found no room, since only the analysis misses
    // them.
    EXPECT_EQ (recorder.capturedTotal.load(), (juce::int64) tone.size());

    release = true;
    // The frames are read after the take has ended, so the list no longer grows during the loop.
    ASSERT_TRUE (nvtest::eventually ([&] { return recorder.getTakeFrameCount() > 10; }));
    recorder.endTakeCapture();

    // On the tracker's clock frames start every 256 samples; on the capture clock they come
    // 1000 samples later.
    const auto count = recorder.getTakeFrameCount();
    for (juce::int64 i = 0; i < count; ++i)
        ASSERT_EQ ((recorder.getTakeFrames()[i].startSample - 1000) % 256, 0) << i;
    // 1024 is a multiple of 256, so the remainder comes from the lost samples alone: 1000 % 256 =
    // 232.
    EXPECT_EQ (recorder.capturePosition.load() % 256, (1024 + 1000) % 256);
}

TEST (InputRecorderHostInput, StartsOnlyAtAPositiveRateAndOnlyOnce)
{
    InputRecorder recorder;
    // A refused start must leave nothing half done, neither running nor in host mode.
    EXPECT_FALSE (recorder.prepareForHostInput (0.0, true));
    EXPECT_FALSE (recorder.isRunning());
    EXPECT_FALSE (recorder.isHostInputMode());

    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, true));
    EXPECT_TRUE (recorder.isAnalysisRunning());
    nvtest::feedHost (recorder, constant (0.1f, 2048));

    // The call reports success because capture is running, but the rate and the analysis setting
    // it asks for are not taken over.
    EXPECT_TRUE (recorder.prepareForHostInput (44100.0, false)); // running: nothing new
    EXPECT_EQ (recorder.getSampleRate(), kVoiceRate);
    EXPECT_EQ (recorder.hostSampleCount.load(), 2048);
    EXPECT_TRUE (recorder.analysisEnabled.load());

    // A healthy capture is left alone; a stopped one is rebuilt with analysis.
    EXPECT_TRUE (recorder.restartHostInput (44100.0));
    EXPECT_EQ (recorder.getSampleRate(), kVoiceRate);
    // Stops only the analysis thread, which is enough for the next restart to rebuild. The new
    // rate and the count back at 0 show that it did.
    recorder.stopAnalysisThread (InputRecorder::kRestartTimeoutMs);
    EXPECT_TRUE (recorder.restartHostInput (44100.0));
    EXPECT_EQ (recorder.getSampleRate(), 44100.0);
    EXPECT_TRUE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.hostSampleCount.load(), 0);
}

TEST (InputRecorderHostInput, StampsPairTheTransportWithTheHostSampleCount)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.prepareForHostInput (kVoiceRate, false));
    // -1 stands for "no stamp yet", since 0 would be a valid sample count.
    EXPECT_EQ (recorder.getLastStampSample(), -1);

    // Each block is fed before its stamp, so stamp i belongs to sample (i + 1) * 64 and the last
    // one to 65920. 1030 stamps go six past the ring's 1024 slots, which puts stamp 1029 into slot
    // 5.
    for (int i = 0; i < 1030; ++i)
    {
        nvtest::feedHost (recorder, constant (0.0f, 64), 64);
        recorder.stampHostPosition (0.25 * i);
    }

    // The count goes on past the size of the ring, so it tells how many stamps were made and not
    // how many can still be read.
    EXPECT_EQ (recorder.getHistoryCount(), 1030u);
    EXPECT_EQ (recorder.getLastStampSample(), 1030 * 64);
    EXPECT_EQ (recorder.getLastStampPosition(), 0.25 * 1029);
    EXPECT_EQ (recorder.getPositionStamp (1029).sampleCount, 1030 * 64);
    EXPECT_EQ (recorder.getPositionStamp (5).position, 0.25 * 1029); // a ring of 1024: slot 5 again
}
