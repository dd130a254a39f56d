#include "voice/panel/VoiceRouteSlots.h"

#include "voice/FramesToNotes.h"

#include <gtest/gtest.h>

#include <limits>

TEST (VoiceRouteSlots, ParseKeepsRouteIndicesOnceInTheirOrder)
{
    struct Case
    {
        const char* text;
        std::vector<int> slots;
    };

    const Case cases[] = {
        // Letters read as 0; 11 and -1 are no routes; the second 3 and the last 0 are repeats.
        { "3, 3,11,-1,abc,0", { 3, 0 } },
        { "", {} },
        { "10,9,,8", { 10, 9, 0, 8 } },  // an empty token is no number: 0
        { " 2 ,5x,2", { 2, 5 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VoiceRouteSlots::parse (c.text), c.slots) << c.text;

    EXPECT_EQ (VoiceRouteSlots::join ({ 3, 1, 10 }), juce::String ("3,1,10"));
    EXPECT_EQ (VoiceRouteSlots::join ({}), juce::String());
}

TEST (VoiceRouteSlots, SpacingTextHoldsElevenValuesWithoutATrailingComma)
{
    VoiceRouteSlots::Spacings spacing {};
    spacing[0] = 30;
    spacing[10] = 4;
    EXPECT_EQ (VoiceRouteSlots::joinSpacings (spacing), juce::String ("30,0,0,0,0,0,0,0,0,0,4"));
}

TEST (VoiceRouteSlots, DensityFollowsTheTempoWithinItsLimits)
{
    struct Case
    {
        double bpm, spacingMs;
        int pointsPerBeat;
    };

    const Case cases[] = {
        { 0.0, 8.0, 62 },            // no tempo counts as 120: 500 / 8
        { std::numeric_limits<double>::quiet_NaN(), 8.0, 62 },
        { -50.0, 8.0, 62 },
        { 1000.0, 60.0, 4 },         // 400 at most: 150 / 60 = 2.5, then at least 4
        { 5.0, 1.0, 512 },           // 20 at least: 3000 points, at most 512
        { 120.0, 15.0, 33 },         // truncated
    };

    for (const auto& c : cases)
        EXPECT_EQ (VoiceRouteSlots::density (c.bpm, c.spacingMs), c.pointsPerBeat) << c.bpm << " " << c.spacingMs;
}

TEST (VoiceRouteSlots, CaptureSpacingGivesEachExpressionKindItsLastRoute)
{
    std::array<int, 11> targets { -1, 74, 76, 75, 2, 11, 16, 3, 1, 2, 16 };
    VoiceRouteSlots::Spacings spacing {};
    spacing[0] = 30; // LOUD, pressure
    spacing[1] = 15; // OPEN, slide

    VoiceCaptureSettings capture;
    VoiceRouteSlots::applyCaptureSpacing (capture, 120.0, 8, spacing, targets);
    EXPECT_EQ (capture.capturePointsPerBeat, 62);
    EXPECT_EQ (capture.pressurePointsPerBeat, 16);
    EXPECT_EQ (capture.slidePointsPerBeat, 33);
    EXPECT_EQ (capture.panPointsPerBeat, 0);
    EXPECT_DOUBLE_EQ (capture.captureSmoothing, 0.016);

    // A later route at slide without a spacing of its own takes slide back to 0; one at pan sets it.
    targets[6] = 74;
    targets[7] = 10;
    spacing[7] = 4;
    VoiceRouteSlots::applyCaptureSpacing (capture, 120.0, 1, spacing, targets);
    EXPECT_EQ (capture.slidePointsPerBeat, 0);
    EXPECT_EQ (capture.panPointsPerBeat, 125);
    EXPECT_EQ (capture.capturePointsPerBeat, 500);
    EXPECT_DOUBLE_EQ (capture.captureSmoothing, 0.005);

    VoiceRouteSlots::applyCaptureSpacing (capture, 120.0, 60, spacing, targets);
    EXPECT_DOUBLE_EQ (capture.captureSmoothing, 0.1);
}
