#include "voice/panel/cal/CalibrateCardText.h"

#include "voice/panel/cal/CalibrateCardFrames.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// The CALIBRATE card's texts as values, and its watch over a real calibrator fed on this thread:
// the still ticks that make "No input", the run's end and the result taken over.

namespace CalibrateCardTextTest
{
namespace frames = calibratecardframes;
using calibratecard::CalibrationWatch;

/** Five measured vowels, F1 300..700 and F2 800..2400 (in an order that is not sorted). */
VoiceProfile measuredProfile()
{
    VoiceProfile p;
    const float f1[] { 500.0f, 300.0f, 700.0f, 400.0f, 600.0f };
    const float f2[] { 1600.0f, 2400.0f, 800.0f, 1200.0f, 2000.0f };

    for (size_t i = 0; i < p.vowels.size(); ++i)
    {
        p.vowels[i].f1 = f1[i];
        p.vowels[i].f2 = f2[i];
        p.vowels[i].reps = 4;
    }

    return p;
}

void setShape (VoiceProfile& p, size_t vowel, size_t reg, int reps, float f0)
{
    p.vowels[vowel].shapes[reg].reps = reps;
    p.vowels[vowel].shapes[reg].f0 = f0;
}

TEST (CalibrateCardText, FormatHzSpanTruncatesTowardZero)
{
    EXPECT_EQ (calibratecard::formatHzSpan (300.0f / 1.12f, 700.0f * 1.12f), "267-784");
    EXPECT_EQ (calibratecard::formatHzSpan (0.99f, 2688.9f), "0-2688");
    EXPECT_EQ (calibratecard::formatHzSpan (-3.7f, 12.0f), "-3-12");
    EXPECT_EQ (calibratecard::formatHzSpan (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()),
               "0-0");
}

TEST (CalibrateCardText, ProfileStatusStatesSpanTemplatesAndFloor)
{
    struct Case
    {
        const char* name;
        std::function<void (VoiceProfile&)> change;
        const char* status;
    };

    const Case cases[] {
        { "measured vowels only", [] (VoiceProfile&) {}, "F1 267-784  F2 714-2688 Hz  |  no tmpl  no level cal" },
        { "three templates and a level calibration",
          [] (VoiceProfile& p)
          {
              setShape (p, 0, 0, 2, 110.0f);
              setShape (p, 0, 1, 2, 220.0f);
              setShape (p, 3, 1, 1, 180.0f);
              // Half a template is none: takes without a pitch, a pitch without takes.
              setShape (p, 1, 0, 2, 0.0f);
              setShape (p, 2, 0, 0, 150.0f);
              p.haveLevels = true;
              p.noiseFloorDb = -63.5f;
          },
          "F1 267-784  F2 714-2688 Hz  |  3 tmpl  floor -63.5 dB" },
        { "a whole floor reads without decimals",
          [] (VoiceProfile& p)
          {
              p.haveLevels = true;
              p.noiseFloorDb = -60.0f;
          },
          "F1 267-784  F2 714-2688 Hz  |  no tmpl  floor -60 dB" },
        { "four measured vowels", [] (VoiceProfile& p) { p.vowels[4].reps = 0; },
          "No voice profile - CALIBRATE measures your own formant range" },
        { "a vowel without F2", [] (VoiceProfile& p) { p.vowels[2].f2 = 0.0f; },
          "No voice profile - CALIBRATE measures your own formant range" },
    };

    for (const auto& c : cases)
    {
        auto profile = measuredProfile();
        c.change (profile);
        EXPECT_EQ (calibratecard::profileStatus (profile), c.status) << c.name;
    }

    EXPECT_EQ (calibratecard::profileStatus (VoiceProfile()), calibratecard::kNoProfileText);
}

TEST (CalibrateCardText, ACalibratedProfileTakesTheTypedNameElseMyVoice)
{
    struct Case
    {
        const char* typed;
        const char* previous;
        const char* name;
    } cases[] {
        { "", "", "My Voice" },
        { "  \t ", "Child", "My Voice" },
        // The field only shows the profile being replaced: a new measurement is not that voice.
        { "Child", "Child", "My Voice" },
        { " Anna ", "Child", "Anna" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (calibratecard::calibratedProfileName (c.typed, c.previous), c.name) << c.typed;
}

TEST (CalibrateCardText, TheWatchCountsStillTicksAndForgetsThemWhenFramesCome)
{
    VoiceCalibrator calibrator;
    CalibrationWatch watch;

    // Idle: nothing to show.
    EXPECT_FALSE (watch.poll (calibrator).refreshCard);

    calibrator.start();
    auto poll = watch.poll (calibrator);
    EXPECT_TRUE (poll.refreshCard);
    EXPECT_FALSE (poll.result.has_value());
    EXPECT_EQ (watch.stallTicks(), 0); // the run's first look at its counter

    frames::feed (calibrator, frames::roomFrame(), 3);
    watch.poll (calibrator);
    EXPECT_EQ (watch.stallTicks(), 0);

    for (int still = 1; still <= calibratecard::kStallTicks; ++still)
    {
        EXPECT_TRUE (watch.poll (calibrator).refreshCard);
        EXPECT_EQ (watch.stallTicks(), still);
        EXPECT_EQ (watch.stalled(), still >= 7) << still;
    }

    frames::feed (calibrator, frames::roomFrame(), 1);
    watch.poll (calibrator);
    EXPECT_EQ (watch.stallTicks(), 0);

    // A cancelled run: the card once more, then quiet.
    for (int still = 0; still < 9; ++still)
        watch.poll (calibrator);

    ASSERT_TRUE (watch.stalled());
    calibrator.cancel();
    EXPECT_TRUE (watch.poll (calibrator).refreshCard);
    EXPECT_FALSE (watch.poll (calibrator).refreshCard);

    // The next run starts its count afresh, although the counter restarts from the same 0.
    calibrator.start();
    watch.poll (calibrator);
    EXPECT_EQ (watch.stallTicks(), 0);
    watch.poll (calibrator);
    EXPECT_EQ (watch.stallTicks(), 1);
}

TEST (CalibrateCardText, TheWatchTakesAFinishedProfileOverOnce)
{
    VoiceCalibrator calibrator;
    CalibrationWatch watch;
    calibrator.start();
    watch.poll (calibrator);
    frames::feed (calibrator, frames::wholeRun());
    ASSERT_TRUE (calibrator.isResultReady());

    auto poll = watch.poll (calibrator);
    ASSERT_TRUE (poll.result.has_value());
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::idle);
    EXPECT_TRUE (poll.result->hasVowelTemplates());
    EXPECT_EQ (calibratecard::profileStatus (*poll.result), "F1 267-784  F2 714-2688 Hz  |  10 tmpl  floor -60 dB");

    // Taken: the next tick finds nothing, and the card was already written with the result.
    poll = watch.poll (calibrator);
    EXPECT_FALSE (poll.result.has_value());
    EXPECT_FALSE (poll.refreshCard);
}
} // namespace CalibrateCardTextTest
