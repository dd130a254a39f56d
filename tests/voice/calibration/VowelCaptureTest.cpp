#include "voice/calibration/VowelCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VowelCaptureTest
{
namespace vc = vowelcapture;

constexpr float kVoiced = 0.2f, kQuiet = 0.01f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/** A vowel as the engine would read it, sung at pitch note. */
vc::LiveReadings sung (float f1, float f2, float note = 57.0f)
{
    vc::LiveReadings r;
    r.jaw = f1 / 1000.0f;
    r.tongue = f2 / 3000.0f;
    r.f1Hz = f1;
    r.f2Hz = f2;
    r.brightness = 0.5f;
    r.resonance = 0.25f;
    r.pitchNote = note;
    return r;
}

/** Every tick reads this shape, and counts its reads. */
struct ShapeSource
{
    std::array<float, vc::kBands> shape {};
    bool available = true;
    int reads = 0;

    vc::ShapeReader reader()
    {
        return [this] (std::array<float, vc::kBands>& out)
        {
            ++reads;

            if (available)
                out = shape;

            return available;
        };
    }
};

struct PassRig
{
    PassRig() { vc::beginPass (pass); }

    /** Ticks until the pass says the hold is complete, then completes it and clears the sums as
        the panel does; returns the ticks. */
    int holdUntilComplete (const vc::LiveReadings& live, int limit = 100)
    {
        for (int t = 1; t <= limit; ++t)
        {
            if (vc::tick (pass, kVoiced, live, shapes.reader()))
            {
                last = vc::completeCapture (pass, pass.currentVowelCapture);
                vc::resetCaptureStats (pass);
                return t;
            }
        }

        return -1;
    }

    void quietTicks (int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE (vc::tick (pass, kQuiet, {}, shapes.reader()));
    }

    vc::VowelPass pass;
    ShapeSource shapes;
    vc::Completion last;
};

//==================================================================================================
TEST (VowelCapture, AHoldNeedsSixTicksOfEachFormantAndCompletesOnATickWithBoth)
{
    PassRig r;
    // F1 alone for a while: never complete without F2.
    for (int i = 0; i < 10; ++i)
        ASSERT_FALSE (vc::tick (r.pass, kVoiced, sung (300.0f, 0.0f), r.shapes.reader()));

    // Five ticks with both: F2 count 5, not yet above 5.
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE (vc::tick (r.pass, kVoiced, sung (300.0f, 900.0f), r.shapes.reader()));

    // F2 alone brings F2 to 6 but has no F1: a hold completes only on a tick with both.
    ASSERT_FALSE (vc::tick (r.pass, kVoiced, sung (0.0f, 900.0f), r.shapes.reader()));
    EXPECT_TRUE (vc::tick (r.pass, kVoiced, sung (300.0f, 900.0f), r.shapes.reader()));
    EXPECT_EQ (r.pass.stats.f1Count, 16);
    EXPECT_EQ (r.pass.stats.f2Count, 7);
    EXPECT_EQ (r.shapes.reads, 6) << "the shape is read only on ticks with both formants";
}

TEST (VowelCapture, SilenceInTheMiddleOfAHoldStartsItAgain)
{
    PassRig r;

    for (int i = 0; i < 5; ++i)
        vc::tick (r.pass, kVoiced, sung (300.0f, 900.0f), r.shapes.reader());

    r.quietTicks (1);
    EXPECT_EQ (r.pass.vowelVoicedTicks, 0);
    EXPECT_EQ (r.pass.stats.f1Count, 0);
    EXPECT_EQ (r.pass.stats.jawCount, 0);
    EXPECT_EQ (r.holdUntilComplete (sung (300.0f, 900.0f)), 6);
}

TEST (VowelCapture, TheReadoutCountsAndHintsAfter46VoicedTicks)
{
    PassRig r;

    for (int i = 0; i < 45; ++i)
        vc::tick (r.pass, kVoiced, sung (312.7f, 0.0f), r.shapes.reader());

    EXPECT_EQ (r.pass.readout, "F1 312   F2 --   0/6");
    vc::tick (r.pass, kVoiced, sung (312.7f, 0.0f), r.shapes.reader());
    EXPECT_EQ (r.pass.readout, "F1 312   F2 --   0/6   no F2 - try a more open vowel or closer mic");

    // With F2 heard now and then but too seldom together with F1, the hint asks for a steadier hold.
    vc::tick (r.pass, kVoiced, sung (0.0f, 880.0f), r.shapes.reader());
    EXPECT_EQ (r.pass.readout, "F1 --   F2 880   0/6   hold steadier");
}

TEST (VowelCapture, TheNextCaptureWaitsForNineQuietTicks)
{
    PassRig r;
    r.pass.vowelCaptureDone.fill (true);
    r.pass.vowelCaptureDone[0] = r.pass.vowelCaptureDone[9] = false;
    vc::beginPass (r.pass);
    EXPECT_EQ (r.pass.vowelMissingAtStart, 2);
    r.pass.currentVowelCapture = 9;

    ASSERT_GT (r.holdUntilComplete (sung (270.0f, 2300.0f)), 0);
    EXPECT_FALSE (r.last.passEnded);
    EXPECT_EQ (r.last.next, 0);
    EXPECT_EQ (r.pass.currentVowelCapture, 0);
    EXPECT_EQ (r.pass.vowelCountdown, 9);

    // Singing on does nothing while it waits; only quiet ticks count it down.
    for (int i = 0; i < 20; ++i)
        ASSERT_FALSE (vc::tick (r.pass, kVoiced, sung (300.0f, 900.0f), r.shapes.reader()));

    EXPECT_EQ (r.pass.vowelCountdown, 9);
    r.quietTicks (8);
    EXPECT_EQ (r.pass.vowelCountdown, 1);
    r.quietTicks (1);
    EXPECT_EQ (r.pass.vowelCountdown, 0);
    EXPECT_EQ (r.holdUntilComplete (sung (300.0f, 900.0f)), 6);
    EXPECT_TRUE (r.last.passEnded);
    EXPECT_FALSE (r.pass.vowelPassRunning);
    EXPECT_EQ (vc::nextCapture (r.pass.vowelCaptureDone, 0), -1);
}

//==================================================================================================
// A whole pass and its score

struct Vowel
{
    float f1, f2;
};

/** Five well separated vowels (OO, OH, AH, EH, EE) sung low at A3 and high an octave up. */
constexpr Vowel kClear[] { { 300, 870 }, { 500, 910 }, { 730, 1090 }, { 530, 1840 }, { 270, 2290 } };

/** Runs a whole pass of ten holds, each held steady (spread 0) with a pause after it. */
void singPass (PassRig& r, VoiceProfile& profile, const Vowel* vowels, float highNote = 69.0f)
{
    for (int hold = 0; hold < vc::kCaptures; ++hold)
    {
        const int k = r.pass.currentVowelCapture;
        const auto& v = vowels[k / 2];
        ASSERT_GT (r.holdUntilComplete (sung (v.f1, v.f2, (k % 2) == 0 ? 57.0f : highNote)), 0) << "hold " << hold;

        if (r.last.measured)
            vc::rateTemplates (r.pass, profile);

        r.quietTicks (vc::kCountdownTicks);
    }
}

TEST (VowelCapture, TenHoldsGiveFiveTemplatesAScoreAndAVerdict)
{
    PassRig r;
    r.shapes.shape.fill (0.25f);
    VoiceProfile profile;
    singPass (r, profile, kClear);

    EXPECT_FALSE (r.pass.vowelPassRunning);
    EXPECT_TRUE (profile.hasVowelTemplates());
    EXPECT_EQ (vc::countCalibratedPoints (profile), 10);
    EXPECT_FLOAT_EQ (profile.vowels[2].f1, 730.0f);
    EXPECT_FLOAT_EQ (profile.vowels[2].f2, 1090.0f);
    EXPECT_EQ (profile.vowels[2].reps, 2);
    EXPECT_NEAR (profile.vowels[2].shapes[0].f0, 220.0f, 0.01f);
    EXPECT_NEAR (profile.vowels[2].shapes[1].f0, 440.0f, 0.01f);
    EXPECT_FLOAT_EQ (profile.vowels[2].shapes[1].v[3], 0.25f);
    // Steady, far apart, every high take an octave up: nothing to take off.
    EXPECT_EQ (r.pass.vowelScore, 100);
    EXPECT_EQ (r.pass.vowelVerdict, "clean separation, steady holds");
    EXPECT_EQ (vc::describeCapture (r.pass, 5), "AH high   F1 73%   F2 36%");
    EXPECT_EQ (vc::summaryLine (profile, r.pass.vowelScore, r.pass.vowelVerdict),
               "F1: 241 - 817 Hz    F2: 776 - 2564 Hz    score 100/100 - clean separation, steady holds");
}

TEST (VowelCapture, TheVerdictNamesWhatCostTheMostPoints)
{
    struct Case
    {
        const char* what;
        Vowel vowels[5];
        float highNote;
        int score;
        const char* verdict;
    };

    const Case cases[] {
        // OO and OH nearly the same: distance ln(310/300) = 0.033, pD = 34.
        { "a close pair", { { 300, 870 }, { 310, 870 }, { 730, 1090 }, { 530, 1840 }, { 270, 2290 } }, 69.0f, 66,
          "OO and OH sit close - exaggerate one and redo it" },
        // High takes only a semitone up: five vowels without a rise cost 20.
        { "high takes not higher", { { 300, 870 }, { 500, 910 }, { 730, 1090 }, { 530, 1840 }, { 270, 2290 } }, 58.0f, 80,
          "sing the HIGH takes clearly higher than the low" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PassRig r;
        VoiceProfile profile;
        singPass (r, profile, c.vowels, c.highNote);
        EXPECT_EQ (r.pass.vowelScore, c.score);
        EXPECT_EQ (r.pass.vowelVerdict, c.verdict);
    }

    // Holds that wander: spreads of 20 % of each formant cost the most.
    VoiceProfile wandering;

    for (size_t v = 0; v < 5; ++v)
    {
        auto& t = wandering.vowels[v];
        t.f1 = kClear[v].f1;
        t.f2 = kClear[v].f2;
        t.f1Spread = 0.2f * t.f1;
        t.f2Spread = 0.2f * t.f2;
        t.reps = 2;
        t.shapes[0] = { {}, 220.0f, 1 };
        t.shapes[1] = { {}, 440.0f, 1 };
    }

    const auto rating = vc::scoreTemplates (wandering);
    EXPECT_EQ (rating.score, 60);
    EXPECT_EQ (rating.verdict, "holds wandered - keep the mouth shape frozen");
}

TEST (VowelCapture, ARedoneCaptureClearsTheScoreUntilItIsMeasuredAgain)
{
    PassRig r;
    VoiceProfile profile;
    singPass (r, profile, kClear);
    ASSERT_EQ (r.pass.vowelScore, 100);

    r.pass.vowelCaptureDone[4] = r.pass.vowelCaptureMeasured[4] = false;
    vc::rateTemplates (r.pass, profile);
    EXPECT_EQ (r.pass.vowelScore, -1);
    EXPECT_TRUE (r.pass.vowelVerdict.isEmpty());
    EXPECT_EQ (profile.vowels[2].reps, 1) << "AH keeps its high take";
    EXPECT_EQ (profile.vowels[2].shapes[0].reps, 0);

    r.pass.currentVowelCapture = 4;
    vc::beginPass (r.pass);
    EXPECT_EQ (r.pass.vowelMissingAtStart, 1);
    ASSERT_GT (r.holdUntilComplete (sung (730.0f, 1090.0f)), 0);
    EXPECT_TRUE (r.last.passEnded);
    vc::rateTemplates (r.pass, profile);
    EXPECT_EQ (r.pass.vowelScore, 100);
}

TEST (VowelCapture, ReadingsThatAreNoNumberNeverMeasureOrScore)
{
    PassRig r;
    auto broken = sung (kNaN, kNaN);
    broken.jaw = broken.tongue = kNaN;

    for (int i = 0; i < 60; ++i)
        ASSERT_FALSE (vc::tick (r.pass, kVoiced, broken, r.shapes.reader()));

    EXPECT_EQ (r.pass.stats.f1Count + r.pass.stats.f2Count + r.pass.stats.jawCount, 0);

    // A level that is no number is quiet; a shape with a NaN is left out of the sums.
    vc::tick (r.pass, kNaN, sung (300.0f, 900.0f), r.shapes.reader());
    EXPECT_EQ (r.pass.vowelVoicedTicks, 0);
    r.shapes.shape[7] = kNaN;
    ASSERT_GT (r.holdUntilComplete (sung (300.0f, 900.0f)), 0);
    EXPECT_FALSE (r.pass.captures[0].hasShape);

    // Templates without formants are nothing to score.
    VoiceProfile empty;
    EXPECT_EQ (vc::scoreTemplates (empty).score, -1);
}

TEST (VowelCapture, AShapeBlockThatCouldNotBeReadIsLeftOutNotZeroed)
{
    PassRig r;
    r.shapes.available = false;
    ASSERT_GT (r.holdUntilComplete (sung (300.0f, 900.0f)), 0);
    EXPECT_TRUE (r.last.measured);
    EXPECT_FALSE (r.pass.captures[0].hasShape);
}
} // namespace VowelCaptureTest
