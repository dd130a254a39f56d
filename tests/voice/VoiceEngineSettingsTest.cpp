/*
 * Checks what the engine's settings mean in numbers: which routes a fresh engine has on, how many
 * frames a note waits, and how the helpers for curves, loudness, vowels, scales and flex turn one
 * value into another. Most tests call a helper directly and feed no frame. The two on routes play
 * frames through the rig first, since they read the messages or route outputs that those frames
 * produce.
 */
#include "voice/VoiceEngine.h"

#include "voice/VoiceEngineTestRig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using nvtest::kVoiceHop;

TEST (VoiceEngineSettings, AFreshEngineSendsOnlyLoudnessAndMouthOpening)
{
    nvtest::VoiceEngineRig rig;

    const bool expectedOn[VoiceEngine::kNumRoutes] = { true, true, false, false, false, false, false, false, false, false, false };
    for (int i = 0; i < VoiceEngine::kNumRoutes; ++i)
        EXPECT_EQ (rig.engine.routes[(size_t) i].on.load(), expectedOn[i]) << "route " << i;

    rig.feed (nvtest::sungFrame (60.0f), 40);

    bool sawPressure = false, sawMouth = false;

    for (const auto& s : rig.sent)
    {
        const auto* raw = s.message.getRawData();
        const int status = raw[0];

        // Note-ons, note-offs and bends belong to the note itself and not to a route.
        if (status == 0x9F || status == 0x8F || status == 0xEF)
            continue;

        sawPressure |= status == 0xDF;
        sawMouth |= status == 0xBF && raw[1] == 74;
        // Both allowed statuses are on channel 16, so a message on channel 1 fails here too.
        EXPECT_TRUE (status == 0xDF || (status == 0xBF && raw[1] == 74)) << "sent " << s.message.getDescription();
    }

    EXPECT_TRUE (sawPressure);
    EXPECT_TRUE (sawMouth);
}

TEST (VoiceEngineSettings, EntryDelayFollowsTheModeAndTheFramePeriod)
{
    struct Case
    {
        int mode;
        float breathGuard;
        double periodMs;
        int frames;
    };

    // The delay is a time divided by the period, rounded to the nearest frame and held to 3..64.
    // Melody's 186 periods of 0.5 ms make 93 ms, and 93 / 5.8 = 16.03 gives 16; 23 / 2.0 = 11.5
    // gives 12.
    const Case cases[] = {
        { VoiceEngine::instantEntry, 0.0f, 5.8, 3 },   // 6 ms is one frame, raised to three
        { VoiceEngine::smoothEntry, 0.0f, 5.8, 8 },
        { VoiceEngine::melodyEntry, 0.0f, 5.8, 16 },
        { VoiceEngine::staccatoEntry, 0.0f, 5.8, 3 },
        { VoiceEngine::instantEntry, 1.0f, 2.0, 12 },  // breath guard lengthens Instant to 23 ms
        { VoiceEngine::melodyEntry, 0.0f, 0.1, 64 },   // the period counts as 0.5 ms and 186 caps at 64
    };

    for (const auto& c : cases)
    {
        VoiceEngine engine;
        // Turns the wanted period into a sample rate, such as 256 * 1000 / 2.0 = 128000. The sink
        // can be empty because no frame runs here.
        engine.setMidiSink (kVoiceHop * 1000.0 / c.periodMs, kVoiceHop, 48.0, {});
        engine.noteEntryMode = c.mode;
        engine.breathGuard = c.breathGuard;
        EXPECT_EQ (engine.getEntryDelayFrames(), c.frames) << "mode " << c.mode << " at " << c.periodMs << " ms";
    }
}

TEST (VoiceEngineSettings, ResponseCurvesPublishWholeTablesAndIgnoreASinglePoint)
{
    ResponseCurveLut curve;
    EXPECT_EQ (curve.getActiveTable(), 1) << "starts as the identity in the second table";
    EXPECT_FLOAT_EQ (curve.lookup (0.3f), 0.3f);
    // The message thread's copy, which prints of finished takes read, is what was published.
    EXPECT_FLOAT_EQ (curve.getPublishedCurve()[8], 0.25f);

    const float one[] = { 0.8f };
    EXPECT_FALSE (curve.publish (one, 1));
    EXPECT_EQ (curve.getActiveTable(), 1);
    EXPECT_FLOAT_EQ (curve.lookup (0.3f), 0.3f);
    EXPECT_FLOAT_EQ (curve.getPublishedCurve()[8], 0.25f);

    const float falling[] = { 1.0f, 0.5f, 0.0f };
    ASSERT_TRUE (curve.publish (falling, 3));
    // The index moves from 1 to 0: the new curve went into the table that was not in use.
    EXPECT_EQ (curve.getActiveTable(), 0);
    EXPECT_FLOAT_EQ (curve.lookup (0.0f), 1.0f);
    // The three points spread evenly over 0..1, so 0.75 lies half-way between 0.5 and 0.
    EXPECT_FLOAT_EQ (curve.lookup (0.75f), 0.25f);
    EXPECT_FLOAT_EQ (curve.lookup (2.0f), 0.0f) << "inputs clamp to 0..1";
    EXPECT_FLOAT_EQ (curve.lookup (std::nanf ("")), 1.0f) << "no number reads the start";
    EXPECT_FLOAT_EQ (curve.getPublishedCurve()[0], 1.0f);
    // Entry 8 belongs to input 0.25, as the identity showed above, and the falling line is at 0.75
    // there.
    EXPECT_FLOAT_EQ (curve.getPublishedCurve()[8], 0.75f);

    const float beyond[] = { -1.0f, 3.0f };
    ASSERT_TRUE (curve.publish (beyond, 2));
    EXPECT_FLOAT_EQ (curve.lookup (0.0f), 0.0f) << "outputs clamp to 0..1";
    EXPECT_FLOAT_EQ (curve.lookup (1.0f), 1.0f);
}

TEST (VoiceEngineSettings, RouteValueForATargetIsTheFirstRouteOnInRouteOrder)
{
    nvtest::VoiceEngineRig rig;
    rig.engine.jawRouteOn = true;
    rig.engine.jawTarget = 74;

    auto frame = nvtest::sungFrame (60.0f);
    // Drives the two routes that target 74 apart, so the returned value tells which one was
    // chosen.
    frame.brightness = 0.9f;
    frame.jaw = 0.1f;
    rig.feed (frame, 60);

    const float open = rig.engine.openOut.load();
    ASSERT_GT (open, 0.5f);
    ASSERT_NE (open, rig.engine.jawOut.load());
    EXPECT_FLOAT_EQ (rig.engine.currentRouteValueForTarget (74), open);
    EXPECT_FLOAT_EQ (rig.engine.currentRouteValueForTarget (-1), rig.engine.loudOut.load()) << "-1 asks for pressure";
    EXPECT_FLOAT_EQ (rig.engine.currentRouteValueForTarget (10), -1.0f);

    // No frame follows, so the -1 results below come from the switches and not from new outputs.
    for (auto& route : rig.engine.routes)
        route.on = false;

    EXPECT_FLOAT_EQ (rig.engine.currentRouteValueForTarget (74), -1.0f);
    EXPECT_FLOAT_EQ (rig.engine.currentRouteValueForTarget (-1), -1.0f);
}

TEST (VoiceEngineSettings, LoudnessVowelAndLevelHelpers)
{
    VoiceEngine engine;
    EXPECT_EQ (engine.normaliseLoudness (0.0f), 0.0f);
    EXPECT_EQ (engine.normaliseLoudness (std::nanf ("")), 0.0f);
    EXPECT_FLOAT_EQ (engine.normaliseLoudness (std::pow (10.0f, -8.0f / 20.0f)), 1.0f) << "FULL is 1";
    EXPECT_FLOAT_EQ (engine.normaliseLoudness (1.0f), 1.0f);
    // -21 dB is the middle of the default -34 to -8 dB: 13 / 26 = 0.5.
    EXPECT_NEAR (engine.normaliseLoudness (std::pow (10.0f, -21.0f / 20.0f)), 0.5f, 1e-5f);

    // A range below 1 dB divides by 1 dB: 0.5 dB above QUIET is half-way.
    engine.loudFullDb = -33.8f;
    // Dividing by the real range of 0.2 dB would give 2.5 instead of 0.5.
    EXPECT_NEAR (engine.normaliseLoudness (std::pow (10.0f, -33.5f / 20.0f)), 0.5f, 1e-4f);

    engine.vowelTune = 1.0f;
    float jaw = 0.84f, tongue = 0.35f; // exactly "ah"
    engine.matchVowel (jaw, tongue);
    EXPECT_FLOAT_EQ (jaw, 0.84f);
    EXPECT_FLOAT_EQ (tongue, 0.35f);

    // Near a template the pull is strong but never complete; further away it is weaker.
    float nearJaw = 0.80f, nearTongue = 0.35f, farJaw = 0.84f, farTongue = 0.55f;
    engine.matchVowel (nearJaw, nearTongue);
    engine.matchVowel (farJaw, farTongue);
    // At a distance of 0.04 the falloff alone, exp (-0.0016 / 0.0968), would be 0.98, so the cap
    // of 0.85 decides.
    EXPECT_NEAR ((nearJaw - 0.80f) / 0.04f, 0.85f, 1e-4f);
    // At a distance of 0.2 the falloff is about 0.66, below the cap, and moves the tongue from
    // 0.55 to about 0.418.
    EXPECT_NEAR ((0.55f - farTongue) / 0.2f, std::exp (-0.04f / 0.0968f), 1e-4f);

    EXPECT_FLOAT_EQ (levelPositionBetween (250.0f, 250.0f, 1000.0f), 0.0f);
    // The scale is logarithmic: 500 is one octave up of two, where a linear one would give a
    // third.
    EXPECT_FLOAT_EQ (levelPositionBetween (500.0f, 250.0f, 1000.0f), 0.5f);
    EXPECT_FLOAT_EQ (levelPositionBetween (4000.0f, 250.0f, 1000.0f), 1.0f);
    EXPECT_FLOAT_EQ (levelPositionBetween (0.0f, 250.0f, 1000.0f), 0.0f);
}

TEST (VoiceEngineSettings, SnapsHoldTheirNoteAndSurvivePitchesNoIntHolds)
{
    VoiceEngine engine;
    engine.tuneScaleMask = 0b101010110101; // C major
    // 62 is 0.6 away and 60 is 1.4 away, so 62 is chosen and becomes the held note.
    EXPECT_EQ (engine.snapWithHold (61.4), 62);
    EXPECT_EQ (engine.snapWithHold (61.0), 62) << "held: C is no more than 0.15 nearer";
    EXPECT_EQ (engine.snapFree (61.0), 60) << "a tie goes to the lower note";
    // 60 is now nearer by 0.4, more than the 0.15 margin, so the hold gives way.
    EXPECT_EQ (engine.snapWithHold (60.8), 60);

    // An empty mask leaves no scale note to choose, and the nearest semitone is used.
    engine.tuneScaleMask = 0;
    EXPECT_EQ (engine.snapFree (61.4), 61);

    // Rounding such a pitch to int would overflow; it counts as the most negative int instead.
    for (const double x : { 1.0e12, -1.0e12, (double) INT_MAX + 0.7, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        EXPECT_EQ (engine.snapWithHold (x), INT_MIN) << x;
        EXPECT_EQ (engine.snapFree (x), INT_MIN) << x;
    }
}

TEST (VoiceEngineSettings, FlexLeavesAFreeZoneBetweenNotes)
{
    VoiceEngine engine;
    engine.flexAmount = 0.5f; // a = 0.6
    EXPECT_FLOAT_EQ (engine.flexWeight (0.3), 1.0f);
    EXPECT_FLOAT_EQ (engine.flexWeight (-0.6), 0.0f);
    // The weight falls from 1 at 0.3 to 0 at 0.6, and 0.45 is half-way.
    EXPECT_FLOAT_EQ (engine.flexWeight (0.45), 0.5f);
}
