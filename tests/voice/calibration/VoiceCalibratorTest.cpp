/*
 * Feeds made-up pitch-tracker frames to a calibrator and checks the prompts, the step changes and
 * the measured profile. A run measures the room first, then takes four held notes for each of five
 * vowels; quiet frames end each take. Time exists only as a count of frames at a sample rate, so
 * limits can be met to the exact frame. The rig's helpers depend on order: the noise step must be
 * passed before singing, and vowels must be sung in the order the calibrator asks for them. The
 * last test feeds the frames from a second thread while the first starts, cancels and reads.
 */
#include "voice/calibration/VoiceCalibrator.h"

#include "support/AllocationCounter.h"
#include "voice/calibration/VoiceProfileMatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// At 48 kHz a 128-sample hop is 8/3 ms: these frame counts are exact.
constexpr double kCalibrationRate = 48000.0;
constexpr int kNoiseStepFrames = 450; // 1200 ms
constexpr int kTakeEndFrames = 45;    // 120 ms
constexpr int kHeldTakeFrames = 200;  // 533 ms
constexpr int kPatienceFrames = 5250; // 14 s

constexpr float kRoomRms = 0.001f; // -60 dB
constexpr float kSungPeak = 0.4f;
// Note numbers an octave apart: through noteHz, 50 gives about 146.8 Hz and 62 about 293.7 Hz.
constexpr float kLowNote = 50.0f, kHighNote = 62.0f;

// The peak is twice the rms, so at the default level it is 0.002, far below kSungPeak, and the
// loudest peak of a run comes from its sung frames.
PitchTracker::Frame roomFrame (float rms = kRoomRms)
{
    PitchTracker::Frame frame;
    frame.rms = rms;
    frame.peak = 2.0f * rms;
    return frame;
}

/** A sung frame: clear pitch, both formants, and an envelope shape all in one band. */
PitchTracker::Frame vowelFrame (float f1, float f2, float note = kLowNote, int band = 0)
{
    PitchTracker::Frame frame;
    // This rms and the confidence below are well above 0.008 and 0.55, the values at which a frame
    // does not yet count as sung.
    frame.rms = 0.1f;
    frame.peak = kSungPeak;
    frame.confidence = 0.9f;
    frame.pitch = note;
    frame.f1Hz = f1;
    frame.f2Hz = f2;
    frame.brightness = 0.4f;
    frame.reso = 0.6f;
    frame.hasShape = true;
    frame.shape[(size_t) band] = 1.0f;
    return frame;
}

/** Take t (0..3) of vowel v: the first two low on band 0, the last two high on band 1; each
    take's formants a little above the one before. */
PitchTracker::Frame scriptedTake (int v, int t)
{
    // For example v = 2, t = 3 gives 300 + 200 + 30 = 530 Hz and 900 + 600 + 60 = 1560 Hz, on the
    // high note and band 1. Distinct values per take let the tests tell which take a result came
    // from.
    return vowelFrame (300.0f + 100.0f * (float) v + 10.0f * (float) t,
                       900.0f + 300.0f * (float) v + 20.0f * (float) t,
                       t < 2 ? kLowNote : kHighNote, t < 2 ? 0 : 1);
}

float noteHz (float note)
{
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

// Runs a calibrator on the calling thread, so whatever a test reads after a helper already
// reflects each frame fed.
struct CalibratorRig
{
    VoiceCalibrator calibrator;
    // Handed over with each frame. It changes how many frames make up a duration, so set it before
    // feeding.
    double rate = kCalibrationRate;

    void feed (const PitchTracker::Frame& frame, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            calibrator.processFrame (frame, rate);
    }

    // Lands exactly on the first vowel only at 48 kHz, where 450 frames are 1200 ms; at 96 kHz the
    // same count would still be inside the noise step.
    void startPastNoise()
    {
        calibrator.start();
        feed (roomFrame(), kNoiseStepFrames);
    }

    /** One take: the vowel held, then the pause that ends it. */
    void sing (const PitchTracker::Frame& frame, int frames = kHeldTakeFrames)
    {
        // Without the 45 quiet frames that follow, the take would stay open and the next one would
        // merge into it.
        feed (frame, frames);
        feed (roomFrame(), kTakeEndFrames);
    }

    // The calibrator must already be waiting for vowel v with no takes done. It is never told
    // which vowel is sung, so a wrong order would file these formants under another vowel.
    void singVowel (int v)
    {
        for (int t = 0; t < VoiceCalibrator::kTakesPerVowel; ++t)
            sing (scriptedTake (v, t));
    }

    // first must be the vowel the calibrator is waiting for. Singing through to the last vowel
    // finishes the run and makes the result ready.
    void singVowelsFrom (int first)
    {
        for (int v = first; v < VoiceProfile::kNumVowels; ++v)
            singVowel (v);
    }

    // Falls back to 0 as soon as the vowel moves on, so a completed vowel reads as no takes of the
    // next one.
    int takes() const { return calibrator.takesDone.load(); }
    int vowel() const { return calibrator.currentVowel.load(); }
};
} // namespace

TEST (VoiceCalibrator, AWholeRunWalksItsStepsAndMeasuresEveryVowel)
{
    struct Prompt
    {
        int vowel, take;
        const char* step;
        const char* instruction;
    };

    // Seven of the twenty prompts, touching each vowel and both notes. The step number is the
    // vowel index plus 2, because the noise step is number 1; holds 1 and 2 are low, 3 and 4 high.
    const Prompt prompts[] = {
        { 0, 0, "Step 2 of 6   Sing OO   as in b-OO-t   -  LOW note",
          "Comfortably LOW pitch. Hold about a second, then pause.   Hold 1 of 4" },
        { 0, 1, "Step 2 of 6   Sing OO   as in b-OO-t   -  LOW note",
          "Comfortably LOW pitch. Hold about a second, then pause.   Hold 2 of 4" },
        { 0, 2, "Step 2 of 6   Sing OO   as in b-OO-t   -  HIGH note",
          "Now clearly HIGHER - same vowel. Hold about a second, then pause.   Hold 3 of 4" },
        { 1, 0, "Step 3 of 6   Sing OH   as in b-OA-t   -  LOW note",
          "Comfortably LOW pitch. Hold about a second, then pause.   Hold 1 of 4" },
        { 2, 3, "Step 4 of 6   Sing AH   as in f-A-ther   -  HIGH note",
          "Now clearly HIGHER - same vowel. Hold about a second, then pause.   Hold 4 of 4" },
        { 3, 1, "Step 5 of 6   Sing EH   as in b-E-d   -  LOW note",
          "Comfortably LOW pitch. Hold about a second, then pause.   Hold 2 of 4" },
        { 4, 2, "Step 6 of 6   Sing EE   as in b-EE-t   -  HIGH note",
          "Now clearly HIGHER - same vowel. Hold about a second, then pause.   Hold 3 of 4" },
    };

    CalibratorRig rig;
    auto& c = rig.calibrator;
    EXPECT_EQ (c.getStepText(), "");
    EXPECT_EQ (c.getInstructionText(), "");

    c.start();
    EXPECT_EQ (c.getStep(), VoiceCalibrator::noiseFloor);
    EXPECT_EQ (c.getStepText(), "Step 1 of 6   Stay quiet");
    EXPECT_EQ (c.getInstructionText(), "Measuring your room's noise floor - do not sing yet");
    rig.feed (roomFrame(), kNoiseStepFrames);

    for (int v = 0; v < VoiceProfile::kNumVowels; ++v)
    {
        for (int t = 0; t < VoiceCalibrator::kTakesPerVowel; ++t)
        {
            for (const auto& p : prompts)
            {
                if (p.vowel == v && p.take == t)
                {
                    EXPECT_EQ (c.getStepText(), p.step);
                    EXPECT_EQ (c.getInstructionText(), p.instruction);
                }
            }

            // Asserted before each take: once the calibrator is out of step with the loop, the
            // remaining takes would go to the wrong vowels and later failures would mean nothing.
            ASSERT_EQ (c.getStep(), VoiceCalibrator::vowels);
            ASSERT_EQ (rig.vowel(), v);
            ASSERT_EQ (rig.takes(), t);
            rig.sing (scriptedTake (v, t));
        }
    }

    ASSERT_TRUE (c.isResultReady());
    EXPECT_FALSE (c.isActive());
    // 450 + 20 * 245 = 5350: pauses are counted as well as sung frames.
    EXPECT_EQ (c.framesSeen.load(), kNoiseStepFrames + 20 * (kHeldTakeFrames + kTakeEndFrames));
    EXPECT_EQ (c.getStepText(), "Profile captured");
    EXPECT_EQ (c.getInstructionText(), "Saved and applied");

    const auto result = c.getResult();
    ASSERT_TRUE (result.has_value());
    EXPECT_NEAR (result->noiseFloorDb, -60.0f, 0.001f);
    EXPECT_NEAR (result->loudPeakDb, 20.0f * std::log10 (kSungPeak), 0.001f);
    EXPECT_TRUE (result->haveLevels);
    EXPECT_FALSE (result->hasInputGain());
    EXPECT_TRUE (result->hasVowelTemplates());

    for (int v = 0; v < VoiceProfile::kNumVowels; ++v)
    {
        SCOPED_TRACE ("vowel " + std::to_string (v));
        const auto& t = result->vowels[(size_t) v];
        // The four takes' medians, sorted: the element at index 2 is the median.
        EXPECT_EQ (t.f1, 300.0f + 100.0f * (float) v + 20.0f);
        EXPECT_EQ (t.f2, 900.0f + 300.0f * (float) v + 40.0f);
        // The spread is highest minus lowest: vowel 0 has first formants 300, 310, 320 and 330, so
        // 30, and second formants from 900 to 960, so 60.
        EXPECT_EQ (t.f1Spread, 30.0f);
        EXPECT_EQ (t.f2Spread, 60.0f);
        EXPECT_EQ (t.reps, 4);
        EXPECT_FLOAT_EQ (t.brightness, 0.4f);
        EXPECT_FLOAT_EQ (t.reso, 0.6f);
        // Sorted, the takes' notes are 50, 50, 62, 62, and index 2 again picks the upper middle
        // one, hence the high note.
        EXPECT_FLOAT_EQ (t.f0, noteHz (kHighNote));

        // The two low takes make one shape and the two high takes the other. The zero in band 0 of
        // the high shape shows that nothing of the low takes got into it.
        const auto& low = t.shapes[0];
        const auto& high = t.shapes[1];
        EXPECT_EQ (low.reps, 2);
        EXPECT_EQ (high.reps, 2);
        EXPECT_FLOAT_EQ (low.f0, noteHz (kLowNote));
        EXPECT_FLOAT_EQ (high.f0, noteHz (kHighNote));
        EXPECT_FLOAT_EQ (low.v[0], 1.0f);
        EXPECT_FLOAT_EQ (high.v[1], 1.0f);
        EXPECT_EQ (high.v[0], 0.0f);
    }

    // Cancelling drops a finished result too; the copy taken above is unaffected.
    c.cancel();
    EXPECT_EQ (c.getStep(), VoiceCalibrator::idle);
    EXPECT_FALSE (c.getResult().has_value());
    EXPECT_EQ (c.getStepText(), "");
}

TEST (VoiceCalibrator, TheNoiseStepTakesTheQuietThreeQuartersOfItsFrames)
{
    struct Case
    {
        const char* name;
        double rate;
        std::vector<std::pair<float, int>> frames; // rms and count, in order
        // noiseFloor can mean two things here: the time is not yet up, or it was up and the room
        // was too loud, so the step began again.
        VoiceCalibrator::Step expected;
    };

    // The frame counts follow from 128 samples a hop: at 44.1 kHz, 413 frames are 1198.7 ms and
    // 414 are 1201.6 ms; at 96 kHz, 768 + 132 = 900 frames are 1200 ms. For the percentile, 338
    // quiet frames fill sorted places 0 to 337 and 0.75 * 450 = 337.5 falls on place 337; with one
    // quiet frame fewer that place holds 0.5.
    const Case cases[] = {
        { "449 frames at 48 kHz are not yet 1200 ms", 48000.0, { { kRoomRms, 449 } }, VoiceCalibrator::noiseFloor },
        { "450 frames at 48 kHz are", 48000.0, { { kRoomRms, 450 } }, VoiceCalibrator::vowels },
        { "44.1 kHz needs 414 frames", 44100.0, { { kRoomRms, 413 } }, VoiceCalibrator::noiseFloor },
        { "44.1 kHz after 414", 44100.0, { { kRoomRms, 414 } }, VoiceCalibrator::vowels },
        { "96 kHz uses only its first 768 frames", 96000.0, { { kRoomRms, 768 }, { 0.5f, 132 } }, VoiceCalibrator::vowels },
        { "a floor of exactly 0.02 passes", 48000.0, { { 0.02f, 450 } }, VoiceCalibrator::vowels },
        { "0.0201 is too much", 48000.0, { { 0.0201f, 450 } }, VoiceCalibrator::noiseFloor },
        { "338 quiet frames of 450 hold the 75th percentile", 48000.0, { { 0.5f, 112 }, { kRoomRms, 338 } }, VoiceCalibrator::vowels },
        { "337 do not", 48000.0, { { kRoomRms, 337 }, { 0.5f, 113 } }, VoiceCalibrator::noiseFloor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CalibratorRig rig;
        rig.rate = c.rate;
        rig.calibrator.start();

        for (const auto& [rms, count] : c.frames)
            rig.feed (roomFrame (rms), count);

        EXPECT_EQ (rig.calibrator.getStep(), c.expected);
    }
}

TEST (VoiceCalibrator, ANoisyRoomIsMeasuredAgainUntilItIsQuiet)
{
    CalibratorRig rig;
    rig.calibrator.start();
    rig.feed (roomFrame (0.0201f), kNoiseStepFrames);

    // A rejected measurement stays in the same step, raises the flag and puts the progress back to
    // zero.
    EXPECT_EQ (rig.calibrator.getStep(), VoiceCalibrator::noiseFloor);
    EXPECT_TRUE (rig.calibrator.tooNoisy.load());
    EXPECT_EQ (rig.calibrator.stepProgress.load(), 0.0f);
    EXPECT_EQ (rig.calibrator.getStepText(), "Step 1 of 6   Too much noise - wait for quiet");

    // One frame short of a full measurement, so any frame carried over from the noisy attempt
    // would end the step too early.
    rig.feed (roomFrame(), kNoiseStepFrames - 1);
    EXPECT_EQ (rig.calibrator.getStep(), VoiceCalibrator::noiseFloor) << "the count started again";
    rig.feed (roomFrame());
    EXPECT_EQ (rig.calibrator.getStep(), VoiceCalibrator::vowels);
    EXPECT_FALSE (rig.calibrator.tooNoisy.load());
}

TEST (VoiceCalibrator, ATakeCountsWhenHeldLongEnoughWithFormants)
{
    // A frame that passes every condition; each variant below spoils a single one, so a dropped
    // take has just one possible cause.
    const auto held = vowelFrame (300.0f, 900.0f);
    auto withoutF2 = held;
    withoutF2.f2Hz = -1.0f;
    auto withoutF1 = held;
    withoutF1.f1Hz = -1.0f;
    auto quietVoice = held;
    quietVoice.rms = 0.008f;
    auto unsureVoice = held;
    unsureVoice.confidence = 0.55f;

    struct Case
    {
        const char* name;
        std::function<void (CalibratorRig&)> sing;
        int takes;
    };

    // The formant cases total 200 frames, long enough that only the number of usable formants
    // decides. In the pause cases 44 quiet frames are 117 ms: the take is still open, so nothing
    // is counted yet. Each half of 100 frames is 267 ms, too short alone, so the one counted take
    // shows that they were joined.
    const Case cases[] = {
        { "158 frames are 421 ms", [&] (CalibratorRig& r) { r.sing (held, 158); }, 1 },
        { "157 frames are 419 ms: dropped", [&] (CalibratorRig& r) { r.sing (held, 157); }, 0 },
        { "five second formants are enough",
          [&] (CalibratorRig& r) { r.feed (withoutF2, 195); r.sing (held, 5); }, 1 },
        { "four are not", [&] (CalibratorRig& r) { r.feed (withoutF2, 196); r.sing (held, 4); }, 0 },
        { "no first formant", [&] (CalibratorRig& r) { r.sing (withoutF1); }, 0 },
        { "a pause under 120 ms keeps the take going",
          [&] (CalibratorRig& r) { r.feed (held, 100); r.feed (roomFrame(), kTakeEndFrames - 1); r.feed (held, 100); r.feed (roomFrame(), kTakeEndFrames - 1); }, 0 },
        { "and its end counts both halves",
          [&] (CalibratorRig& r) { r.feed (held, 100); r.feed (roomFrame(), kTakeEndFrames - 1); r.sing (held, 100); }, 1 },
        { "an rms of 0.008 is not sung", [&] (CalibratorRig& r) { r.sing (quietVoice); }, 0 },
        { "a confidence of 0.55 is not sung", [&] (CalibratorRig& r) { r.sing (unsureVoice); }, 0 },
    };

    for (const auto& c : cases)
    {
        CalibratorRig rig;
        rig.startPastNoise();
        c.sing (rig);
        EXPECT_EQ (rig.takes(), c.takes) << c.name;
        EXPECT_EQ (rig.vowel(), 0) << c.name;
    }
}

TEST (VoiceCalibrator, OneTakeEndsTheVowelOnceItsStepHasRunFourteenSeconds)
{
    CalibratorRig rig;
    rig.startPastNoise();
    rig.feed (roomFrame(), kPatienceFrames + 100);
    EXPECT_EQ (rig.vowel(), 0) << "without a take the vowel keeps waiting";

    // Starting afresh sets the step's time back to zero; the wait above has already used up more
    // than 14 s.
    rig.calibrator.cancel();
    rig.startPastNoise();
    const auto take = vowelFrame (320.0f, 880.0f);
    rig.sing (take);
    EXPECT_EQ (rig.takes(), 1);

    // The take and its pause used 245 frames, so these 5005 bring the step to exactly 5250. Only
    // the next frame exceeds the limit.
    rig.feed (roomFrame(), kPatienceFrames - kHeldTakeFrames - kTakeEndFrames);
    EXPECT_EQ (rig.vowel(), 0) << "exactly 14 s is not more";
    rig.feed (roomFrame());
    EXPECT_EQ (rig.vowel(), 1);
    EXPECT_EQ (rig.takes(), 0);

    rig.singVowelsFrom (1);
    const auto result = rig.calibrator.getResult();
    ASSERT_TRUE (result.has_value());
    const auto& oo = result->vowels[0];
    EXPECT_EQ (oo.reps, 1);
    EXPECT_EQ (oo.f1, 320.0f);
    EXPECT_EQ (oo.f2, 880.0f);
    // With a single take the highest and lowest values are the same, so the spread is zero, and
    // the high shape stays empty without holding back the result.
    EXPECT_EQ (oo.f1Spread, 0.0f);
    EXPECT_EQ (oo.f2Spread, 0.0f);
    EXPECT_EQ (oo.shapes[0].reps, 1);
    EXPECT_EQ (oo.shapes[1].reps, 0);
}

TEST (VoiceCalibrator, AVowelHeldTenSecondsKeepsTheFirst512ValuesOfItsTake)
{
    constexpr int kTenSecondsFrames = 3750;

    CalibratorRig rig;
    rig.startPastNoise();
    // Created after the start, so only allocations made while frames are processed are counted.
    nvtest::AllocationCounter allocations;
    rig.feed (vowelFrame (300.0f, 1000.0f), VoiceCalibrator::kMaxTakeValues);
    rig.feed (vowelFrame (900.0f, 2500.0f), kTenSecondsFrames - VoiceCalibrator::kMaxTakeValues);
    rig.feed (roomFrame(), kTakeEndFrames);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (rig.takes(), 1);

    // 5251 - 3750 - 45 = 1456 quiet frames take the step just past its 14 s, so the one long take
    // is enough to end the vowel.
    rig.feed (roomFrame(), kPatienceFrames + 1 - kTenSecondsFrames - kTakeEndFrames);
    ASSERT_EQ (rig.vowel(), 1);
    rig.singVowelsFrom (1);

    const auto result = rig.calibrator.getResult();
    ASSERT_TRUE (result.has_value());
    // Had the later 3238 values been kept, they would be the median.
    EXPECT_EQ (result->vowels[0].f1, 300.0f);
    EXPECT_EQ (result->vowels[0].f2, 1000.0f);
}

TEST (VoiceCalibrator, AStartedRunAllocatesNothingPerFrame)
{
    CalibratorRig rig;
    rig.calibrator.start();

    nvtest::AllocationCounter allocations;
    // An rms of 0.05 is over the 0.02 limit, so the path that rejects a noisy room is counted too,
    // before the second measurement passes.
    rig.feed (roomFrame (0.05f), kNoiseStepFrames);
    rig.feed (roomFrame(), kNoiseStepFrames);
    rig.sing (vowelFrame (300.0f, 900.0f), 100); // dropped: too short
    rig.singVowelsFrom (0);
    // Frames that arrive after the result is ready must not allocate either.
    rig.feed (roomFrame(), 10);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (rig.calibrator.isResultReady());
}

TEST (VoiceCalibrator, AStartDuringARunBeginsAgainFromAFreshProfile)
{
    // An undisturbed run gives the profile that the restarted one has to match.
    CalibratorRig clean;
    clean.startPastNoise();
    clean.singVowelsFrom (0);
    const auto expected = clean.calibrator.getResult();
    ASSERT_TRUE (expected.has_value());

    CalibratorRig rig;
    rig.calibrator.start();
    rig.feed (roomFrame (0.0201f), kNoiseStepFrames); // too noisy
    rig.feed (roomFrame(), kNoiseStepFrames);
    rig.singVowel (0);
    rig.sing (scriptedTake (1, 0));
    // 300 frames are 800 ms, long enough to count if the new run's quiet frames were to close it.
    // Band 3 and these formants occur nowhere else in the script, so anything left over would
    // change the profile.
    rig.feed (vowelFrame (700.0f, 2000.0f, kHighNote, 3), 300); // a take under way

    // Starts again with no cancel before it, while a take is still open.
    rig.startPastNoise();
    EXPECT_FALSE (rig.calibrator.tooNoisy.load());
    EXPECT_EQ (rig.vowel(), 0);
    EXPECT_EQ (rig.takes(), 0);
    rig.singVowelsFrom (0);

    const auto result = rig.calibrator.getResult();
    ASSERT_TRUE (result.has_value());
    nvtest::expectSameProfile (*result, *expected);
}

TEST (VoiceCalibrator, StartAndCancelMeetTheFramesOfAnotherThread)
{
    // The frames of a whole run, fed round and round by an analysis thread while this thread
    // starts, cancels, paints and takes results; ThreadSanitizer checks every hand-over.
    std::vector<PitchTracker::Frame> script ((size_t) kNoiseStepFrames, roomFrame());

    for (int v = 0; v < VoiceProfile::kNumVowels; ++v)
    {
        for (int t = 0; t < VoiceCalibrator::kTakesPerVowel; ++t)
        {
            script.insert (script.end(), (size_t) kHeldTakeFrames, scriptedTake (v, t));
            script.insert (script.end(), (size_t) kTakeEndFrames, roomFrame());
        }
    }

    VoiceCalibrator calibrator;
    std::atomic<bool> stop { false };
    // Grows over the whole test and is never reset, so each round measures its limit from the
    // current value.
    std::atomic<int> framesFed { 0 };
    // The singer begins again with every start, as one would: the script restarts with it.
    std::atomic<int> starts { 0 };

    std::thread analysis ([&] {
        int startsSeen = 0;

        for (size_t i = 0; ! stop.load(); i = (i + 1) % script.size())
        {
            // A few frames from the old place in the script can still reach the new run, because
            // the counter is raised only after start() returns.
            if (const int now = starts.load(); now != startsSeen)
            {
                startsSeen = now;
                i = 0;
            }

            calibrator.processFrame (script[i], kCalibrationRate);
            framesFed.fetch_add (1);
        }
    });

    int results = 0;

    for (int round = 0; round < 40; ++round)
    {
        calibrator.start();
        // Raised after start(), not before: otherwise the thread could rewind early and spend the
        // opening quiet frames on the old run, leaving the new one to begin partway through the
        // script.
        starts.fetch_add (1);

        // Long enough, most rounds, for the thread to reach the result.
        const int until = framesFed.load() + (round % 4 == 0 ? 200 : 3 * (int) script.size());

        // Every fourth round gives up after 200 frames, still inside the 450-frame noise step; the
        // others allow three scripts, 16050 frames. The limit also ends the wait when a run does
        // not reach its result.
        while (framesFed.load() < until && ! calibrator.isResultReady())
        {
            juce::ignoreUnused (calibrator.getStepText(), calibrator.getInstructionText(), calibrator.stepProgress.load());
            std::this_thread::yield();
        }

        if (const auto result = calibrator.getResult())
        {
            ++results;
            // The last vowel is the last one measured, so all four of its takes must be there once
            // a result is handed over.
            EXPECT_EQ (result->vowels[4].reps, 4);
        }

        // Even rounds cancel; after odd rounds the next start() meets whatever state the run was
        // left in, finished or not.
        if (round % 2 == 0)
            calibrator.cancel();
    }

    // The thread uses this function's locals by reference, so it must be joined before they go
    // away and before this thread feeds the calibrator itself.
    stop = true;
    analysis.join();
    // Makes sure the check inside the loop ran at least once.
    EXPECT_GT (results, 0);

    // Left in any state by the storm, a new run measures as if nothing came before.
    CalibratorRig rig;
    rig.startPastNoise();
    rig.singVowelsFrom (0);
    const auto expected = rig.calibrator.getResult();

    calibrator.start();

    // The script holds the same frames in the same order as the rig's run above, so the two
    // profiles must agree.
    for (const auto& frame : script)
        calibrator.processFrame (frame, kCalibrationRate);

    const auto result = calibrator.getResult();
    ASSERT_TRUE (result.has_value());
    ASSERT_TRUE (expected.has_value());
    nvtest::expectSameProfile (*result, *expected);
}
