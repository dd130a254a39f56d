#include "voice/calibration/GuidedSetup.h"

#include <gtest/gtest.h>

// The guided walk's decisions as numbers: the step table's clamping, how far a step is, where
// the walk goes after a step completes, the pitch take's countdown readout, the take circles'
// looks and which vowel capture REDO takes.

namespace GuidedSetupTest
{
namespace gs = guidedsetup;

TEST (GuidedSetup, StepTableAndTakeTextsClampTheirIndexes)
{
    EXPECT_STREQ (gs::getGuidedSetupStep (-3).name, "VOLUME");
    EXPECT_STREQ (gs::getGuidedSetupStep (1).name, "PITCH");
    EXPECT_STREQ (gs::getGuidedSetupStep (9).name, "VOWELS");
    EXPECT_EQ (gs::getGuidedSetupStep (0).takeCount + gs::getGuidedSetupStep (1).takeCount + gs::getGuidedSetupStep (2).takeCount, 6);
    EXPECT_EQ (gs::takeCountOf (-1), 0);
    EXPECT_EQ (gs::takeCountOf (3), 0);

    EXPECT_STREQ (gs::getGuidedTakeCaption (0, -1), "Record your room");
    EXPECT_STREQ (gs::getGuidedTakeCaption (0, 7), "Your loudest note");
    EXPECT_STREQ (gs::getGuidedTakeCaption (1, 1), "Your HIGHEST note");
    EXPECT_STREQ (gs::getGuidedTakeInstruction (0, 0), "Silence, a few seconds.");
    EXPECT_STREQ (gs::getGuidedTakeCaption (2, 4), "Ten short holds - click a circle to start");
}

TEST (GuidedSetup, StepProgressTakesTheLargerOfProfileAndTakes)
{
    struct Case
    {
        const char* what;
        int step;
        gs::ProgressFacts facts;
        float expected;
    };

    auto facts = [] (auto change) {
        gs::ProgressFacts f;
        change (f);
        return f;
    };

    const Case cases[] {
        { "nothing measured", 0, {}, 0.0f },
        { "two level takes", 0, facts ([] (auto& f) { f.levelTakesDone = 2; }), 2.0f / 3.0f },
        { "profile levels", 0, facts ([] (auto& f) { f.profileHasLevels = true; f.levelTakesDone = 1; }), 1.0f },
        { "one pick", 1, facts ([] (auto& f) { f.pickedNotes = { 50, -1 }; }), 0.4f },
        { "two picks refused", 1, facts ([] (auto& f) { f.pickedNotes = { 60, 62 }; }), 0.8f },
        { "captured range", 1, facts ([] (auto& f) { f.capturedLo = 60.0f; f.capturedHi = 63.0f; }), 1.0f },
        { "profile range", 1, facts ([] (auto& f) { f.profilePitchLo = 40.0f; f.profilePitchHi = 70.0f; }), 1.0f },
        { "profile range one note wide", 1, facts ([] (auto& f) { f.profilePitchLo = 40.0f; f.profilePitchHi = 41.0f; }), 0.0f },
        { "three captures", 2, facts ([] (auto& f) { f.vowelCapturesDone = 3; }), 0.3f },
        { "calibrated points", 2, facts ([] (auto& f) { f.vowelCapturesDone = 3; f.calibratedVowelPoints = 10; }), 1.0f },
        { "no such step", 3, facts ([] (auto& f) { f.profileHasLevels = true; }), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gs::stepProgress (c.step, c.facts), c.expected, 1.0e-6f) << c.what;
}

TEST (GuidedSetup, TheWalkMovesToTheNextIncompleteStepCyclically)
{
    EXPECT_EQ (gs::firstIncompleteStep ({ 1.0f, 0.4f, 0.0f }), 1);
    EXPECT_EQ (gs::firstIncompleteStep ({ 1.0f, 1.0f, 1.0f }), -1);

    EXPECT_EQ (gs::nextIncompleteStepAfter (0, { 1.0f, 0.0f, 0.0f }), 1);
    EXPECT_EQ (gs::nextIncompleteStepAfter (2, { 0.0f, 0.0f, 1.0f }), 0);  // wraps round
    EXPECT_EQ (gs::nextIncompleteStepAfter (1, { 0.0f, 1.0f, 0.0f }), 2);  // after, not before
    EXPECT_EQ (gs::nextIncompleteStepAfter (0, { 0.9f, 1.0f, 1.0f }), 0);  // only itself is left
    EXPECT_EQ (gs::nextIncompleteStepAfter (2, { 1.0f, 1.0f, 1.0f }), -1);

    EXPECT_EQ (gs::completeSteps ({ 1.0f, 0.99f, 1.0f }), 2);
    EXPECT_EQ (gs::headerText (0), "GUIDED SETUP   (0/3 done)");
}

TEST (GuidedSetup, PitchCountdownCountsWholeSecondsDownFromFive)
{
    EXPECT_EQ (gs::pitchCountdownText (150, 0.0f), "5s   --");
    EXPECT_EQ (gs::pitchCountdownText (121, 0.0f), "5s   --");
    EXPECT_EQ (gs::pitchCountdownText (120, 0.0f), "4s   --");
    EXPECT_EQ (gs::pitchCountdownText (1, 0.0f), "1s   --");
    EXPECT_EQ (gs::pitchCountdownText (150, 48.2f), "5s   131 Hz");
    EXPECT_EQ (gs::pitchCountdownText (150, std::numeric_limits<float>::quiet_NaN()), "5s   --");

    EXPECT_EQ (gs::liveLevelText (0.0f), "-90.0 dB");
    EXPECT_EQ (gs::liveLevelText (0.1f), "-20.0 dB");
}

TEST (GuidedSetup, TakeCirclesAndRedoFollowWhatRecords)
{
    // Nothing records: the expanded take's circle shows; REDO only for a take of value.
    auto idle = gs::takeButtonLook (1, 0, 1, true, -1, -1, false);
    EXPECT_TRUE (idle.visible);
    EXPECT_TRUE (idle.circleEnabled);
    EXPECT_FALSE (idle.redoVisible);
    EXPECT_TRUE (gs::takeButtonLook (1, 0, 1, true, -1, -1, true).redoVisible);
    EXPECT_FALSE (gs::takeButtonLook (0, 0, 1, true, -1, -1, true).visible);

    // The recording take's circle stops it; REDO goes while anything records.
    const auto recording = gs::takeButtonLook (1, 0, 1, true, 0, 1, true);
    EXPECT_TRUE (recording.recording);
    EXPECT_TRUE (recording.circleEnabled);
    EXPECT_EQ (recording.circleBackground, 0xffef4444u);
    EXPECT_FALSE (recording.redoVisible);

    // Another take records: this circle waits.
    EXPECT_FALSE (gs::takeButtonLook (0, 1, 0, true, 0, 2, false).circleEnabled);

    // Off CAL, or a pair past the step's takes, nothing shows.
    EXPECT_FALSE (gs::takeButtonLook (0, 0, 0, false, -1, -1, true).visible);
    EXPECT_FALSE (gs::takeButtonLook (2, 1, 0, true, -1, -1, false).visible);
    EXPECT_FALSE (gs::takeButtonLook (0, -1, 0, true, -1, -1, false).visible);
}

TEST (GuidedSetup, VowelRedoPicksTheHoldInProgressThenTheLastDone)
{
    struct Case
    {
        bool running;
        int current, voiced, last, expected;
    };

    const Case cases[] {
        { true, 4, 4, 2, 4 },     // voiced for more than 3 ticks: the hold now
        { true, 4, 3, 2, 2 },     // barely started: the last completed
        { true, 4, 0, -1, 4 },    // none completed yet: the one the pass is on
        { false, 4, 9, 7, 7 },    // no pass: the last completed
        { false, 4, 0, -1, -1 },  // nothing to redo
    };

    for (const auto& c : cases)
        EXPECT_EQ (gs::vowelRedoCandidate (c.running, c.current, c.voiced, c.last), c.expected)
            << c.running << " " << c.voiced << " " << c.last;
}
} // namespace GuidedSetupTest
