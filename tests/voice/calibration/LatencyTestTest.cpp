/*
 * Drives the round-trip latency test through its stages without audio hardware or real time.
 * FakeRig plays the clock, input, output, engine and feedback at once and hands itself to the
 * LatencyTest it owns, so what the test does to the outside world lands in plain fields the cases
 * can read. Control runs by hand: start() borrows the engine's sensitivity, tick() moves the clock
 * and runs one step, and hearAfter() plants a hit for the next tick to find. The path is quiet
 * wait, direct tone, quiet wait, synth beep, then a summary with a verdict. The borrowed
 * sensitivity must come back however the run ends.
 */
#include "voice/calibration/LatencyTest.h"

#include <gtest/gtest.h>

#include <optional>

// The round-trip test's stages over fakes: the clock counts microseconds, the input's level and
// hits are set by hand, and the beeps and banners are counted.

namespace latencytesttest
{
using latencytest::LatencyTest;

constexpr juce::int64 kTicksPerMs = 1000;
constexpr juce::int64 kTickMs = 33;

struct FakeRig final : public latencytest::Clock,
                       public latencytest::Input,
                       public latencytest::Output,
                       public latencytest::Engine,
                       public latencytest::Feedback
{
    juce::int64 now() const override { return ticks; }
    double ticksPerSecond() const override { return 1000.0 * kTicksPerMs; }

    bool running() const override { return inputRunning; }
    float level() const override { return inputLevel; }

    // Clears the old hit as well as arming, so a stamp left by an earlier sound can't be read as
    // the answer to the next one. The arms count lets a test tell a second arming from the first.
    void armProbe (float t) override
    {
        threshold = t;
        hit = 0;
        armed = true;
        ++arms;
    }

    float probeThreshold() const override { return threshold; }
    juce::int64 probeHitTicks() const override { return hit; }

    void startDirectTone() override { ++tones; }
    void playSynthBeep() override { ++beeps; }

    float sensitivity() const override { return engineSensitivity; }
    void setSensitivity (float value) override { engineSensitivity = value; }

    // Compare and set: the value is written only while the engine still holds the expected one,
    // and the result says whether it was. This lets a borrowed value be given back without
    // overwriting one that somebody else has set since.
    bool replaceSensitivity (float expected, float desired) override
    {
        if (engineSensitivity != expected)
            return false;

        engineSensitivity = desired;
        return true;
    }

    void setStatus (const juce::String& text) override { status = text; }

    void showBanner (const juce::String& title, const juce::String& subtitle) override
    {
        bannerTitle = title;
        bannerText = subtitle;
        ++banners;
    }

    /** One panel tick: time moves on, then the test takes its step. */
    void tick()
    {
        // The clock moves before the step runs, so a beep sent in this tick is stamped with the
        // new time, and the first step after start() already sees 33 ms gone.
        ticks += kTickMs * kTicksPerMs;
        test.run();
    }

    /** The input hears the beep ms after it was sent, as the audio callback would stamp it. */
    void hearAfter (double ms)
    {
        // The stamp counts from the send time, not from now, so it may lie ahead of the fake
        // clock. A 150 ms hit planted 33 ms after the send is still reported as 150 ms. Call it
        // only after a send, since the send time is 0 when nothing is under way.
        hit = test.getSendTicks() + (juce::int64) (ms * kTicksPerMs);
        armed = false;
    }

    /** Ticks until the stage leaves `from`, at most limit; the count taken. */
    int ticksWhileIn (int from, int limit = 1000)
    {
        // The limit turns a stage that never ends into a failed count of 1000 instead of a hang.
        int count = 0;

        while (test.getStage() == from && count < limit)
        {
            tick();
            ++count;
        }

        return count;
    }

    // Starts well above zero because 0 means "no hit" for the probe and "nothing sent" for the
    // send time.
    juce::int64 ticks = 5'000'000;
    bool inputRunning = true;
    float inputLevel = 0.0f;
    float threshold = 0.1f;
    juce::int64 hit = 0;
    bool armed = false;
    int arms = 0, tones = 0, beeps = 0, banners = 0;
    float engineSensitivity = 0.45f;
    juce::String status, bannerTitle, bannerText;

    // Declared last, so the fields its callbacks touch are built before it and outlive it.
    LatencyTest test { *this, *this, *this, *this, *this };
};

TEST (LatencyTest, AQuietRoomBeepsAtOnceALoudOneAfterTwoAndAHalfSecondsWithARaisedThreshold)
{
    struct Case
    {
        float level;
        int ticksBeforeBeep;
        float threshold;
        const char* waitingText;
    };

    // 2.5 s of 33 ms ticks: the 76th tick is the first past it.
    const Case cases[] = {
        { 0.01f, 1, 0.06f, nullptr },
        { 0.049f, 1, 0.1225f, nullptr },
        { 0.2f, 76, 0.4f, "waiting for quiet...  level 0.20 (need < 0.05)" },
        { 0.1f, 76, 0.25f, "waiting for quiet...  level 0.10 (need < 0.05)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        FakeRig rig;
        rig.inputLevel = c.level;
        rig.test.start();
        EXPECT_EQ (rig.status, "waiting for quiet...");
        EXPECT_EQ (rig.engineSensitivity, 0.99f);

        if (c.waitingText != nullptr)
        {
            rig.tick();
            EXPECT_EQ (rig.status, c.waitingText);
            EXPECT_EQ (rig.tones, 0);
            // The tick taken above to read the waiting text belongs to the same wait, hence the 1
            // added to the count.
            EXPECT_EQ (1 + rig.ticksWhileIn (LatencyTest::quietBeforeTone), c.ticksBeforeBeep);
        }
        else
        {
            EXPECT_EQ (rig.ticksWhileIn (LatencyTest::quietBeforeTone), c.ticksBeforeBeep);
        }

        EXPECT_EQ (rig.test.getStage(), LatencyTest::listeningForTone);
        EXPECT_EQ (rig.tones, 1);
        EXPECT_EQ (rig.beeps, 0);
        EXPECT_TRUE (rig.armed);
        EXPECT_EQ (rig.hit, 0);
        // The expected thresholds fit 2.5 times the room level, held between 0.06 and 0.4: 0.01
        // would give 0.025 and is raised to 0.06, 0.049 gives 0.1225, 0.1 gives 0.25, and 0.2
        // would give 0.5 and is cut to 0.4.
        EXPECT_FLOAT_EQ (rig.threshold, c.threshold);
        EXPECT_EQ (rig.test.getSendTicks(), rig.ticks);
    }
}

TEST (LatencyTest, TheSummaryAndTheVerdictFollowBothTimes)
{
    struct Case
    {
        std::optional<double> systemMs;
        double synthMs;
        const char* summary;
        const char* verdict;
    };

    // The system time is judged before the difference: 150 and 400 ms are 250 ms apart, yet the
    // audio system gets the blame. With 35 and 140 ms the system passes and the 105 ms between
    // them is named. A gap of 60 ms (40 and 100) is still healthy, and without a system time there
    // is no difference to judge.
    const Case cases[] = {
        { 35.0, 140.0, "System 35 ms  |  Synth 140 ms", "The SYNTH PATH adds 105 ms - check patch attack/glide and lookahead FX." },
        { 150.0, 160.0, "System 150 ms  |  Synth 160 ms", "Your AUDIO SYSTEM adds 150 ms on its own (device type / driver / speakers)." },
        { 150.0, 400.0, "System 150 ms  |  Synth 400 ms", "Your AUDIO SYSTEM adds 150 ms on its own (device type / driver / speakers)." },
        { std::nullopt, 90.0, "Synth 90 ms", "Chain is healthy." },
        { 40.0, 100.0, "System 40 ms  |  Synth 100 ms", "Chain is healthy." },
        { 12.5, 30.25, "System 12.5 ms  |  Synth 30.25 ms", "Chain is healthy." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.summary);
        FakeRig rig;
        rig.engineSensitivity = 0.6f;
        rig.test.start();
        rig.tick();
        ASSERT_EQ (rig.test.getStage(), LatencyTest::listeningForTone);

        if (c.systemMs.has_value())
        {
            rig.tick();
            EXPECT_EQ (rig.status, "direct tone: listening...  level 0.00 (need > 0.06)");
            rig.hearAfter (*c.systemMs);
            rig.tick();
            EXPECT_EQ (rig.status, "system loop: " + juce::String (*c.systemMs) + " ms - now testing the synth path...");
        }
        else
        {
            // Nothing heard for 4 s: on to the synth beep without a system time.
            EXPECT_EQ (rig.ticksWhileIn (LatencyTest::listeningForTone), 122);
            EXPECT_EQ (rig.status, "direct tone not detected - trying synth beep...");
            // -1 marks a system time that was not measured, which is why the summary then shows
            // the synth time alone. The 122 ticks above are the first past 4 s: 121 × 33 = 3993
            // ms, 122 × 33 = 4026 ms.
            EXPECT_EQ (rig.test.getSystemMs(), -1.0);
        }

        ASSERT_EQ (rig.test.getStage(), LatencyTest::quietBeforeBeep);
        EXPECT_EQ (rig.engineSensitivity, 0.99f) << "borrowed until the end";
        rig.tick();
        ASSERT_EQ (rig.test.getStage(), LatencyTest::listeningForBeep);
        EXPECT_EQ (rig.beeps, 1);
        EXPECT_EQ (rig.tones, 1);
        rig.tick();
        EXPECT_EQ (rig.status, "synth beep: listening...  level 0.00 (need > 0.06)");
        rig.hearAfter (c.synthMs);
        rig.tick();

        EXPECT_EQ (rig.test.getStage(), LatencyTest::idle);
        EXPECT_EQ (rig.status, c.summary);
        EXPECT_EQ (rig.bannerTitle, c.summary);
        EXPECT_EQ (rig.bannerText, c.verdict);
        EXPECT_EQ (rig.banners, 1);
        EXPECT_EQ (rig.test.getSendTicks(), 0);
        EXPECT_EQ (rig.engineSensitivity, 0.6f);
        EXPECT_FALSE (rig.test.isSensitivityBorrowed());
    }
}

TEST (LatencyTest, AHitWithinEightMillisecondsReArmsTheProbeAndListeningGoesOn)
{
    FakeRig rig;
    rig.test.start();
    rig.tick();
    const int armsAtBeep = rig.arms;

    // The tail of earlier sound: the probe is armed again against the level now.
    rig.inputLevel = 0.08f;
    // 5 ms is under the 8 ms minimum, so this hit must not become the result. hearAfter() also
    // disarms the probe, so finding it armed again below proves a new arming, and the threshold
    // follows the new level: 2.5 × 0.08 = 0.2.
    rig.hearAfter (5.0);
    rig.tick();
    EXPECT_EQ (rig.test.getStage(), LatencyTest::listeningForTone);
    EXPECT_EQ (rig.arms, armsAtBeep + 1);
    EXPECT_TRUE (rig.armed);
    EXPECT_EQ (rig.hit, 0);
    EXPECT_FLOAT_EQ (rig.threshold, 0.2f);
    EXPECT_EQ (rig.status, "direct tone: listening...  level 0.08 (need > 0.20)");

    rig.hearAfter (8.0);
    rig.tick();
    EXPECT_EQ (rig.test.getStage(), LatencyTest::quietBeforeBeep) << "8 ms counts";
    EXPECT_DOUBLE_EQ (rig.test.getSystemMs(), 8.0);
}

TEST (LatencyTest, WithoutInputNothingStartsAndNothingIsBorrowed)
{
    FakeRig rig;
    rig.inputRunning = false;
    rig.test.start();

    EXPECT_EQ (rig.status, "No input available - check the mic below");
    EXPECT_EQ (rig.test.getStage(), LatencyTest::idle);
    EXPECT_EQ (rig.engineSensitivity, 0.45f);
    EXPECT_FALSE (rig.test.isSensitivityBorrowed());
    // A tick while idle must do nothing: no tone, no beep and no arming.
    rig.tick();
    EXPECT_EQ (rig.tones + rig.beeps + rig.arms, 0);
}

TEST (LatencyTest, NoSynthBeepHeardEndsTheTestAndGivesTheSensitivityBack)
{
    FakeRig rig;
    rig.engineSensitivity = 0.3f;
    rig.test.start();
    rig.tick();
    rig.hearAfter (20.0);
    rig.tick();
    rig.tick();
    ASSERT_EQ (rig.test.getStage(), LatencyTest::listeningForBeep);

    // A hit stamped before the beep was sent is not the beep.
    rig.hit = rig.test.getSendTicks() - 10 * kTicksPerMs;
    // The early hit neither ends the stage nor stretches it: the wait still runs out on the 122nd
    // tick, just past 4 s.
    EXPECT_EQ (rig.ticksWhileIn (LatencyTest::listeningForBeep), 122);

    EXPECT_EQ (rig.status, "No beep detected");
    EXPECT_EQ (rig.bannerTitle, "No beep detected");
    EXPECT_EQ (rig.bannerText, "Raise speaker volume (or hold an earcup to the mic) and run it again.");
    EXPECT_EQ (rig.engineSensitivity, 0.3f);
    EXPECT_EQ (rig.test.getSendTicks(), 0);
}

TEST (LatencyTest, ARestartKeepsTheFirstSavedSensitivity)
{
    FakeRig rig;
    rig.engineSensitivity = 0.5f;
    rig.test.start();
    rig.tick();
    // The engine holds the test's own 0.99 by now. Saving again here would replace 0.5 with 0.99,
    // and the user's setting would be lost at the end.
    rig.test.start();

    EXPECT_EQ (rig.test.getStage(), LatencyTest::quietBeforeTone);
    EXPECT_EQ (rig.test.getSavedSensitivity(), 0.5f);
    rig.test.finish ("t", "s");
    EXPECT_EQ (rig.engineSensitivity, 0.5f);

    // A second finish has nothing left to give back.
    rig.engineSensitivity = 0.7f;
    rig.test.finish ("t", "s");
    EXPECT_EQ (rig.engineSensitivity, 0.7f);
}

TEST (LatencyTest, AbandoningGivesBackOnlyWhatTheEngineStillHoldsFromTheTest)
{
    struct Case
    {
        float engineWhenAbandoned;
        float expected;
    };

    // 0.99: still the test's; 0.8: a preset applied by the rebuild set its own value, which stays.
    for (const auto& c : { Case { 0.99f, 0.45f }, Case { 0.8f, 0.8f } })
    {
        FakeRig rig;
        rig.test.start();
        rig.tick();
        rig.engineSensitivity = c.engineWhenAbandoned;
        rig.test.abandon();

        EXPECT_EQ (rig.engineSensitivity, c.expected);
        EXPECT_EQ (rig.test.getStage(), LatencyTest::idle);
        EXPECT_FALSE (rig.test.isSensitivityBorrowed());
        // Abandoning is silent: the stage returns to idle without a result banner.
        EXPECT_EQ (rig.banners, 0);
    }
}
} // namespace latencytesttest
