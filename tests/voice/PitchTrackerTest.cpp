#include "voice/PitchTracker.h"

#include "support/AllocationCounter.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

// The tracker's frame: what a window of samples yields (silence, tones at and beyond the lag
// range, levels, clip, broken samples), when frames come, how a note's continuity and anchor pick
// among periods, growl under decimation, the refusal of unusable rates, and no allocation.

namespace
{
constexpr double kTrackerRate = 48000.0;

double midiOf (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }

/** Frames of samples pushed into a tracker prepared at rate with hop 1024, so that every frame's
    window is 1024 fresh samples. */
std::vector<PitchTracker::Frame> framesOf (PitchTracker& tracker, const std::vector<float>& samples)
{
    std::vector<PitchTracker::Frame> frames;
    tracker.pushSamples (samples.data(), (int) samples.size(), frames);
    return frames;
}

std::vector<float> sampled (int count, const std::function<float (int)>& sample)
{
    std::vector<float> out ((size_t) count);
    for (int i = 0; i < count; ++i)
        out[(size_t) i] = sample (i);
    return out;
}

bool everyFieldFinite (const PitchTracker::Frame& f)
{
    const float values[] = { f.pitch, f.confidence, f.rms, f.peak, f.jaw, f.tongue, f.brightness, f.noise, f.growl,
                             f.reso, f.punch, f.punchCentroidHz, f.clip, f.f1Hz, f.f2Hz, f.recentCentroid,
                             f.vowelTongue, f.vowelJaw, f.vowelMargin, f.vowelWeight, f.vowelStability };
    for (const float v : values)
        if (! std::isfinite (v))
            return false;
    for (const float v : f.shape)
        if (! std::isfinite (v))
            return false;
    return true;
}

/** A sawtooth whose every other cycle has otherGain of the level: its period is two cycles, and
    one cycle's likeness is 2 g / (1 + g^2). */
std::vector<float> alternatingSawtooth (double hz, int samples, float otherGain)
{
    std::vector<float> out ((size_t) samples);
    for (int i = 0; i < samples; ++i)
    {
        const double cycles = hz * i / kTrackerRate;
        const double frac = cycles - std::floor (cycles);
        const float gain = ((long) std::floor (cycles) % 2 == 0) ? 1.0f : otherGain;
        out[(size_t) i] = 0.5f * gain * (float) (2.0 * frac - 1.0);
    }
    return out;
}

std::vector<float> joined (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

std::vector<float> silence (int samples) { return std::vector<float> ((size_t) samples, 0.0f); }
} // namespace

TEST (PitchTracker, FrameOfAWindow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        int decimation;
        int levelWindow;
        float clipThreshold;
        std::vector<float> samples;
        std::function<void (const PitchTracker::Frame&)> check;
    };

    const Case cases[] = {
        { "silent window", 1, 1024, 0.7f, silence (4096),
          [] (const PitchTracker::Frame& f) {
              EXPECT_EQ (f.pitch, 0.0f);
              EXPECT_EQ (f.confidence, 0.0f);
              EXPECT_EQ (f.jaw, -1.0f);
              EXPECT_EQ (f.tongue, -1.0f);
              EXPECT_EQ (f.reso, -1.0f);
              EXPECT_EQ (f.f1Hz, -1.0f);
              EXPECT_EQ (f.f2Hz, -1.0f);
              EXPECT_EQ (f.recentCentroid, 0.5f);
              EXPECT_EQ (f.vowelIndex, -1);
              EXPECT_EQ (f.startSample, 4096 - 1024);
          } },
        { "220 Hz sine", 1, 1024, 0.7f, nvtest::sineWave (220.0, kTrackerRate, 4096),
          [] (const PitchTracker::Frame& f) {
              EXPECT_NEAR (f.pitch, 57.0f, 0.01f);
              EXPECT_GT (f.confidence, 0.99f);
              EXPECT_NEAR (f.rms, 0.5f / std::sqrt (2.0f), 0.005f);
          } },
        // A period of 48 samples is the lag range's lower end, of 512 its upper end: the true
        // period may lie beyond either, so neither reports a pitch.
        { "1000 Hz sine, period at the low end", 1, 1024, 0.7f, nvtest::sineWave (1000.0, kTrackerRate, 4096),
          [] (const PitchTracker::Frame& f) { EXPECT_EQ (f.pitch, 0.0f); } },
        { "93.75 Hz sine, period at the high end", 1, 1024, 0.7f, nvtest::sineWave (93.75, kTrackerRate, 4096),
          [] (const PitchTracker::Frame& f) { EXPECT_EQ (f.pitch, 0.0f); } },
        { "75 Hz sine, below the full-rate floor", 1, 1024, 0.7f, nvtest::sineWave (75.0, kTrackerRate, 4096),
          [] (const PitchTracker::Frame& f) { EXPECT_EQ (f.pitch, 0.0f); } },
        { "75 Hz sine, decimation 2", 2, 1024, 0.7f, nvtest::sineWave (75.0, kTrackerRate, 8192),
          [] (const PitchTracker::Frame& f) { EXPECT_NEAR (f.pitch, midiOf (75.0), 0.02); } },
        // The newest 8 samples at 1 after 8 at 0: a level window of 16 reads both.
        { "levelWindow 8 counts as 16", 1, 8, 0.7f, sampled (1024, [] (int i) { return i >= 1016 ? 1.0f : 0.0f; }),
          [] (const PitchTracker::Frame& f) {
              EXPECT_NEAR (f.rms, std::sqrt (0.5f), 1e-5f);
              EXPECT_EQ (f.peakOffset, 1016);
          } },
        { "levelWindow 4096 counts as 1024", 1, 4096, 0.7f, sampled (1024, [] (int i) { return i < 512 ? 1.0f : 0.0f; }),
          [] (const PitchTracker::Frame& f) {
              EXPECT_NEAR (f.rms, std::sqrt (0.5f), 1e-5f);
              EXPECT_EQ (f.peakOffset, 0);
          } },
        { "clipThreshold 0 counts as 0.02", 1, 1024, 0.0f, sampled (1024, [] (int) { return 0.5f; }),
          [] (const PitchTracker::Frame& f) { EXPECT_NEAR (f.clip, 0.48f / 0.98f, 1e-4f); } },
        { "clipThreshold 1 counts as 0.99", 1, 1024, 1.0f, sampled (1024, [] (int) { return 0.995f; }),
          [] (const PitchTracker::Frame& f) { EXPECT_NEAR (f.clip, 0.5f, 1e-3f); } },
        { "all samples at +-1 clip fully", 1, 1024, 0.7f, sampled (1024, [] (int i) { return i % 2 == 0 ? 1.0f : -1.0f; }),
          [] (const PitchTracker::Frame& f) { EXPECT_FLOAT_EQ (f.clip, 1.0f); } },
        { "NaN samples", 1, 1024, 0.7f, sampled (4096, [nan] (int) { return nan; }),
          [] (const PitchTracker::Frame& f) { EXPECT_EQ (f.pitch, 0.0f); } },
        { "a sine with NaN and infinite samples among it", 1, 1024, 0.7f,
          sampled (4096, [nan, inf] (int i) {
              if (i % 97 == 0)
                  return i % 2 == 0 ? nan : -inf;
              return 0.5f * (float) std::sin (6.283185307 * 220.0 * i / kTrackerRate);
          }),
          [] (const PitchTracker::Frame& f) { EXPECT_NEAR (f.pitch, 57.0f, 0.1f); } },
        { "infinities only", 1, 1024, 0.7f, sampled (4096, [inf] (int i) { return i % 2 == 0 ? inf : -inf; }),
          [] (const PitchTracker::Frame&) {} },
        { "huge finite samples", 4, 1024, 0.7f, sampled (8192, [] (int i) { return (i % 200 < 100 ? 3e38f : -3e38f); }),
          [] (const PitchTracker::Frame&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker;
        tracker.decimation = c.decimation;
        tracker.levelWindow = c.levelWindow;
        tracker.clipThreshold = c.clipThreshold;
        tracker.analyseRecentHalf = true;
        ASSERT_TRUE (tracker.prepare (kTrackerRate, 1024));

        const auto frames = framesOf (tracker, c.samples);
        ASSERT_EQ (frames.size(), c.samples.size() / 1024);
        for (const auto& f : frames)
            EXPECT_TRUE (everyFieldFinite (f));
        c.check (frames.back());
    }
}

// In a sparse click train most lags pair no two clicks: their self-similarity is exactly 0 and
// parts the runs of positive likeness at the period and its multiples. Rounding must not lift
// those lags above 0, or the runs join into one whose peak need not be the period.
TEST (PitchTracker, ASparseClickTrainKeepsItsPeriod)
{
    // Clicks 400 samples apart (120 Hz): two or three to a window at the full rate.
    constexpr int period = 400;
    for (const int decimation : { 1, 4 })
    {
        SCOPED_TRACE (decimation);
        PitchTracker tracker;
        tracker.decimation = decimation;
        ASSERT_TRUE (tracker.prepare (kTrackerRate, 256));
        const auto frames = framesOf (tracker, sampled (16384, [] (int i) { return i % period == 0 ? 0.8f : 0.0f; }));
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_NEAR (frames[i].pitch, midiOf (kTrackerRate / period), 0.01) << "frame " << i;
    }
}

TEST (PitchTracker, FramesComeEveryHopOnceAWindowIsFull)
{
    PitchTracker tracker;
    ASSERT_TRUE (tracker.prepare (kTrackerRate, 256));
    const auto tone = nvtest::sineWave (220.0, kTrackerRate, 2048);

    std::vector<PitchTracker::Frame> frames;
    tracker.pushSamples (tone.data(), 1023, frames);
    EXPECT_TRUE (frames.empty());
    tracker.pushSamples (tone.data() + 1023, 1025, frames);

    // At 1024, 1280, 1536, 1792 and 2048 samples.
    ASSERT_EQ (frames.size(), 5u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ (frames[i].startSample, (juce::int64) (256 * i));
}

TEST (PitchTracker, UnusableRatesAreRefusedUntilAUsableOne)
{
    const double rates[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1.0e300 };
    const auto tone = nvtest::sineWave (220.0, kTrackerRate, 4096);

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        PitchTracker tracker;
        EXPECT_TRUE (framesOf (tracker, tone).empty()) << "never prepared";

        ASSERT_TRUE (tracker.prepare (kTrackerRate, 1024));
        EXPECT_FALSE (tracker.prepare (rate, 1024));
        EXPECT_FALSE (tracker.isPrepared());
        EXPECT_TRUE (framesOf (tracker, tone).empty());

        PitchTracker::Frame frame;
        frame.pitch = 99.0f;
        EXPECT_EQ (tracker.analyseFrame (frame).pitch, 0.0f);

        ASSERT_TRUE (tracker.prepare (kTrackerRate, 1024));
        const auto frames = framesOf (tracker, tone);
        ASSERT_EQ (frames.size(), 4u);
        EXPECT_NEAR (frames.back().pitch, 57.0f, 0.01f);
    }
}

// A note continues through up to eight frames without pitch: its last period wins more easily
// (k = 0.85 and a bonus near it), and early in a note a jump up is pulled back toward its first
// period. After nine the next pitch starts a note of its own: k = 0.96 and it is the new anchor.
TEST (PitchTracker, ContinuityEndsAfterNineFramesWithoutPitch)
{
    const int frame = 1024;
    const auto tone = [frame] (double hz, int frames) {
        return nvtest::sawtoothWave ([hz] (double) { return hz; }, kTrackerRate, frame * frames);
    };

    struct Case
    {
        const char* name;
        std::vector<float> lead;
        int silentFrames;
        std::vector<float> next;
        double expectedHz;
    };
    // One cycle's likeness 0.9 and two cycles' 1: a fresh note takes the two-cycle period, a
    // continuing one the period it had.
    const auto doubled = alternatingSawtooth (300.0, frame, 0.63f);
    // 150 Hz, then at once 410 Hz: periods of 117, 234, 351 and 468 samples are all alike, and
    // 468 is the longest below twice the anchor's 320.
    const auto jump = joined ({ tone (150.0, 1), tone (410.0, 1) });

    const Case cases[] = {
        { "8 silent frames: the period the note had", tone (300.0, 5), 8, doubled, 300.0 },
        { "9 silent frames: k = 0.96 takes two cycles", tone (300.0, 5), 9, doubled, 150.0 },
        { "8 silent frames: the anchor is long past", tone (150.0, 5), 8, jump, 410.0 },
        { "9 silent frames: the new anchor pulls the jump back", tone (150.0, 5), 9, jump, 410.0 / 4.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker;
        ASSERT_TRUE (tracker.prepare (kTrackerRate, 1024));
        const auto frames = framesOf (tracker, joined ({ c.lead, silence (c.silentFrames * frame), c.next }));
        const auto firstOfNext = frames.end() - (long) (c.next.size() / frame);
        EXPECT_GT (firstOfNext[-1 - c.silentFrames].pitch, 0.0f) << "the lead note has a pitch";
        EXPECT_EQ (firstOfNext[-1].pitch, 0.0f);
        EXPECT_NEAR (frames.back().pitch, midiOf (c.expectedHz), 0.1);
    }
}

// A pure tone's whole multiples of its period are all but equally alike: which of them lies
// nearest a whole lag decides the likeliest. A note keeps its own period only because the period
// it had is carried from frame to frame, also across the switch from the full-rate window to the
// decimated stream (a 220 Hz tone read as 110 Hz after it), and a step to another pitch takes the
// shortest strong period again (220 -> 261.63 Hz read as 130.8 Hz, whose period of 367 samples
// falls nearer a whole lag than 183.5 does).
TEST (PitchTracker, ASteadyToneAndAStepKeepTheirOctave)
{
    struct Case
    {
        const char* name;
        int decimation;
        double firstHz, secondHz;
    };
    const Case cases[] = {
        { "220 Hz, decimation 4 as a file print", 4, 220.0, 220.0 },
        { "220 -> 246.94 Hz, decimation 4", 4, 220.0, 246.94 },
        { "261.63 -> 293.66 Hz, decimation 4", 4, 261.63, 293.66 },
        { "220 -> 261.63 Hz, full rate", 1, 220.0, 261.63 },
        { "220 -> 246.94 Hz, full rate", 1, 220.0, 246.94 },
    };

    constexpr int toneSamples = 24000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker;
        tracker.decimation = c.decimation;
        ASSERT_TRUE (tracker.prepare (kTrackerRate, 128));
        const auto frames = framesOf (tracker, joined ({ nvtest::sineWave (c.firstHz, kTrackerRate, toneSamples),
                                                         nvtest::sineWave (c.secondHz, kTrackerRate, toneSamples) }));
        ASSERT_GT (frames.size(), 300u);

        // Every frame whose source lies in one tone: the decimated window reaches 4 windows back.
        const juce::int64 reach = (juce::int64) PitchTracker::kWindowSize * c.decimation;
        int checked = 0;
        for (const auto& f : frames)
        {
            const auto end = f.startSample + PitchTracker::kWindowSize;
            const bool inFirst = end <= toneSamples, inSecond = end - reach >= toneSamples;
            if (! inFirst && ! inSecond)
                continue;

            EXPECT_NEAR (f.pitch, midiOf (inFirst ? c.firstHz : c.secondHz), 0.05) << "frame at " << f.startSample;
            ++checked;
        }
        EXPECT_GT (checked, 300);
    }
}

// Growl compares the period with twice the period. With decimation, both must be lags of the
// decimated source of this frame: twice a low voice's period lies past the frame's lag range and
// is measured there directly.
TEST (PitchTracker, GrowlMeasuresTheFramesOwnSourceUnderDecimation)
{
    struct Case
    {
        const char* name;
        int decimation;
        float otherCycleGain;
        float minGrowl, maxGrowl;
    };
    const Case cases[] = {
        { "clean, full rate", 1, 1.0f, 0.0f, 0.02f },
        { "clean, decimation 4", 4, 1.0f, 0.0f, 0.02f },
        { "period doubled, full rate", 1, 0.5f, 0.3f, 0.6f },
        { "period doubled, decimation 4", 4, 0.5f, 0.3f, 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker;
        tracker.decimation = c.decimation;
        ASSERT_TRUE (tracker.prepare (kTrackerRate, 256));
        // A second: growl is held with a slow decay, and the first frames, until the decimated
        // stream holds a window, are measured at the full rate.
        const auto frames = framesOf (tracker, alternatingSawtooth (100.0, (int) kTrackerRate, c.otherCycleGain));
        EXPECT_NEAR (frames.back().pitch, midiOf (100.0), 0.05);
        EXPECT_GE (frames.back().growl, c.minGrowl);
        EXPECT_LE (frames.back().growl, c.maxGrowl);
    }
}

TEST (PitchTracker, AnalysisAllocatesNothing)
{
    auto tracker = std::make_unique<PitchTracker>();
    tracker->analyseRecentHalf = true;
    tracker->decimation = 2;
    ASSERT_TRUE (tracker->prepare (kTrackerRate, 128));
    VowelTemplateSet set;
    set.count = 2;
    set.shapes[0][3] = 1.0f;
    set.shapes[1][9] = 1.0f;
    set.vowelIndex[1] = 3;
    ASSERT_TRUE (tracker->getTemplateSets().tryPublish (set));

    const auto voice = nvtest::throughResonators (
        nvtest::sawtoothWave ([] (double) { return 140.0; }, kTrackerRate, 8192), kTrackerRate, { 700.0, 1200.0 });

    int frames = 0, voicedFrames = 0;
    nvtest::AllocationCounter allocations;
    tracker->pushSamples (voice.data(), (int) voice.size(), [&] (const PitchTracker::Frame& f) {
        ++frames;
        voicedFrames += f.hasShape && f.vowelIndex >= 0 && f.pitch > 0.0f ? 1 : 0;
    });
    PitchTracker::Frame frame;
    tracker->analyseFrame (frame);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (frames, (8192 - 1024) / 128 + 1);
    EXPECT_GT (voicedFrames, frames / 2) << "every stage ran";
}
