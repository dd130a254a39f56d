#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/calibration/GuidedSetup.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/panel/guided/GuidedMeasureState.h"

#include <gtest/gtest.h>

#include <limits>

// The guided walk on a real panel, its time the panel's own ticks: a fresh profile opens the
// walk, takes start and stop from their circles, a PITCH take ends itself after five seconds of
// ticks, a redo on a finished step applies and stays, the walk ends with "Setup complete", RESET
// clears it, and voice input switched on for a take goes off with it (and with the panel). The
// calibration row's DEL and CALIBRATE VOICE, and FIX. Sheets of the page go to
// test-output/guided-sheets for a person to look at.

namespace GuidedSetupWalkTest
{
namespace gs = guidedsetup;

struct WalkRig
{
    WalkRig()
    {
        rig.editor.voiceProfile = VoiceProfile {};
        rig.editor.setVoiceInputEnabled (false);
        rig.buildTicked();
    }

    VoiceSettingsComponent& panel() { return *rig.panel; }
    NorvalentoAudioProcessor& processor() { return rig.editor.processor; }

    /** Ticks with the recorder's input peak at level. */
    void tickAt (float level, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            processor().recorder.peakHold.store (level);
            rig.tick();
        }
    }

    /** One PITCH tick in which the engine heard low..high. */
    void tickPitch (float low, float high)
    {
        processor().voiceEngine.pitchSeenLo.store (low);
        processor().voiceEngine.pitchSeenHi.store (high);
        tickAt (0.3f);
    }

    void clickCircle (int step, int take) { panel().takeRecordButtons[(size_t) (voicelayout::firstTakeOfStep (step) + take)].onClick(); }

    /** A VOLUME take recorded for ticks at level, then stopped. */
    void recordLevelTake (int take, float level, int ticks = 12)
    {
        panel().guidedCurrentTake[0] = take;
        clickCircle (0, take);
        tickAt (level, ticks);
        clickCircle (0, take);
    }

    /** A PITCH take that holds note for the whole five seconds. */
    void recordPitchTake (int take, float note)
    {
        panel().guidedCurrentTake[1] = take;
        clickCircle (1, take);

        for (int i = 0; i < gs::kTicksPerSecond * 5; ++i)
            tickPitch (note, note);
    }

    juce::Image sheet (const juce::String& name)
    {
        auto& p = panel();
        p.resized();
        juce::Image image (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            p.paintEntireComponent (g, true);
        }

        nvtest::testOutputFolder().getChildFile ("guided-sheets").createDirectory();
        return nvtest::saveImageSnapshot (image, "guided-sheets/" + name);
    }

    nvtest::VoicePanelRig rig;
};

TEST (GuidedSetupWalk, AFreshProfileOpensTheWalkOnVolume)
{
    WalkRig w;
    auto& p = w.panel();

    EXPECT_TRUE (p.guidedMode);
    EXPECT_EQ (p.guidedStep, 0);
    EXPECT_EQ (p.startGuidedButton.getButtonText(), "EXIT");
    EXPECT_EQ (gs::headerText (p.finishedGuidedSteps()), "GUIDED SETUP   (0/3 done)");
    EXPECT_TRUE (p.takeRecordButtons[0].isVisible());

    // EXIT and START again: the walk comes back on the first incomplete step.
    p.startGuidedButton.onClick();
    EXPECT_FALSE (p.guidedMode);
    EXPECT_EQ (p.startGuidedButton.getButtonText(), "START GUIDED SETUP");
    p.startGuidedButton.onClick();
    EXPECT_TRUE (p.guidedMode);
    EXPECT_EQ (p.guidedStep, 0);

    w.sheet ("cal-walking");
}

TEST (GuidedSetupWalk, AVolumeTakeStoppedAtOnceHasNoSignalAndNoRedo)
{
    WalkRig w;
    auto& p = w.panel();

    w.clickCircle (0, 0);
    EXPECT_EQ (p.recordingStep, 0);
    EXPECT_TRUE (p.capturing);
    EXPECT_EQ (p.takeRecordButtons[0].getButtonText(), juce::String::fromUTF8 (gs::kStopGlyph));
    w.clickCircle (0, 0);

    EXPECT_EQ (p.recordingStep, -1);
    EXPECT_FALSE (p.takeDone[0][0]);
    EXPECT_EQ (p.guidedStatusTexts[0], "no signal");
    EXPECT_FALSE (p.takeRedoButtons[0].isVisible());
    EXPECT_FALSE (p.takeRedoButtons[1].isVisible());
    EXPECT_LT (p.guidedStepProgress (0), 1.0f);
}

TEST (GuidedSetupWalk, LevelTracesKeepTheLast110TicksAndNoNaN)
{
    WalkRig w;
    auto& p = w.panel();

    w.clickCircle (0, 0);
    w.tickAt (std::numeric_limits<float>::quiet_NaN(), 3);
    w.tickAt (0.01f, 200);
    EXPECT_EQ (p.takeSampleCount[0][0], VoiceSettingsComponent::kGuidedHistory);

    const float* levels = p.guidedTakeLevels (0, 0);
    ASSERT_NE (levels, nullptr);

    for (int i = 0; i < VoiceSettingsComponent::kGuidedHistory; ++i)
        ASSERT_FLOAT_EQ (levels[i], 0.01f) << i;

    w.sheet ("volume-take");
    w.clickCircle (0, 0);
    EXPECT_TRUE (p.takeDone[0][0]);
    EXPECT_EQ (p.guidedStatusTexts[0], "room -40.0 dB");
}

TEST (GuidedSetupWalk, APitchTakeStopsItselfAfterExactly150Ticks)
{
    WalkRig w;
    auto& p = w.panel();
    auto& pitch = p.guidedMeasure().pitch;
    p.guidedStep = 1;
    p.guidedCurrentTake[1] = 0;
    p.selectTab (voicelayout::kCal);

    w.clickCircle (1, 0);
    EXPECT_EQ (gs::pitchCountdownText (pitch.pitchTicksLeft, pitch.livePitchExtreme), "5s   --");

    std::vector<juce::String> seconds;

    for (int i = 0; i < 149; ++i)
    {
        w.tickPitch (47.8f, 48.2f);
        const auto text = gs::pitchCountdownText (pitch.pitchTicksLeft, pitch.livePitchExtreme);

        if (seconds.empty() || seconds.back() != text.upToFirstOccurrenceOf ("s", true, false))
            seconds.push_back (text.upToFirstOccurrenceOf ("s", true, false));

        if (i == 30)
            w.sheet ("pitch-bar");
    }

    EXPECT_EQ (seconds, (std::vector<juce::String> { "5s", "4s", "3s", "2s", "1s" }));
    EXPECT_EQ (p.recordingStep, 1) << "still recording after 149 ticks";

    w.tickPitch (47.8f, 48.2f);
    EXPECT_EQ (p.recordingStep, -1);
    EXPECT_EQ (pitch.pickedNote[0], 48);
    EXPECT_TRUE (p.takeDone[1][0]);
    EXPECT_EQ (p.guidedCurrentTake[1], 1) << "the HIGHEST take is next";

    // A tick whose pair holds no pitch adds nothing.
    w.clickCircle (1, 1);
    w.tickPitch (0.0f, 0.0f);
    EXPECT_EQ (pitch.pitchHistogram[1][0], 0);
    EXPECT_EQ (pitch.livePitchExtreme, 0.0f);
}

TEST (GuidedSetupWalk, TheWholeWalkAppliesEachStepAndEnds)
{
    WalkRig w;
    auto& p = w.panel();
    auto& engine = w.processor().voiceEngine;

    // VOLUME: room, quiet, loud; the third take completes the step, applies it and moves on.
    w.recordLevelTake (0, 0.001f);
    EXPECT_EQ (p.guidedCurrentTake[0], 1);
    w.recordLevelTake (1, 0.01f);
    EXPECT_EQ (p.guidedStep, 0);
    w.recordLevelTake (2, 0.5f);
    EXPECT_TRUE (w.rig.banner().startsWith ("Gates set from your voice"));
    EXPECT_TRUE (w.rig.editor.voiceProfile.haveLevels);
    EXPECT_EQ (p.guidedStep, 1);
    EXPECT_EQ (gs::headerText (p.finishedGuidedSteps()), "GUIDED SETUP   (1/3 done)");

    // A redo of the quiet take on the finished step: the gates follow at once, the card stays.
    const float gateBefore = engine.gateOn.load();
    p.guidedStep = 0;
    p.guidedCurrentTake[0] = 1;
    p.selectTab (voicelayout::kCal);
    w.tickAt (0.0f);
    EXPECT_TRUE (p.takeRedoButtons[1].isEnabled());
    EXPECT_TRUE (p.takeRedoButtons[1].isVisible());
    EXPECT_FALSE (p.takeRedoButtons[0].isVisible()) << "only the expanded take's";
    p.takeRedoButtons[1].onClick();
    EXPECT_EQ (p.recordingStep, 0);
    EXPECT_TRUE (p.stepWasComplete);
    w.tickAt (0.05f, 12);
    w.clickCircle (0, 1);
    EXPECT_NE (engine.gateOn.load(), gateBefore);
    EXPECT_EQ (p.guidedStep, 0);
    EXPECT_TRUE (p.guidedMode);

    // PITCH: low and high.
    p.guidedStep = 1;
    w.recordPitchTake (0, 48.0f);
    EXPECT_EQ (p.guidedStep, 1);
    w.recordPitchTake (1, 72.0f);
    EXPECT_EQ (p.guidedStep, 2);
    EXPECT_FLOAT_EQ (w.rig.editor.voiceProfile.pitchLoNote, 45.0f);
    EXPECT_FLOAT_EQ (w.rig.editor.voiceProfile.pitchHiNote, 77.0f);

    // VOWELS complete: the walk ends.
    p.guidedMeasure().vowels.vowelCaptureDone.fill (true);
    EXPECT_TRUE (p.finishGuidedSetup());
    EXPECT_EQ (p.guidedStep, -1);
    EXPECT_FALSE (p.guidedMode);
    EXPECT_EQ (p.startGuidedButton.getButtonText(), "START GUIDED SETUP");
    EXPECT_EQ (w.rig.banner(), "Setup complete | Everything is applied. SAVE at the bottom keeps it as a profile.");
    w.sheet ("all-done");

    // RESET: back to a first run, saved profiles untouched.
    p.resetCalibrationButton.onClick();
    EXPECT_EQ (w.rig.banner(), "Calibration cleared | Back to a first-run setup. Saved profiles are still in the list.");
    EXPECT_FALSE (p.guidedMode);
    EXPECT_EQ (p.guidedStep, -1);
    EXPECT_FALSE (w.rig.editor.voiceProfile.haveLevels);
    EXPECT_FALSE (p.takeDone[0][2]);
    EXPECT_TRUE (p.guidedStatusTexts[2].isEmpty());
    EXPECT_EQ (p.guidedMeasure().pitch.pickedNote[0], -1);
    EXPECT_EQ (p.finishedGuidedSteps(), 0);
}

TEST (GuidedSetupWalk, AProfileWithEveryStepOpensIdleAndStartsOnVolume)
{
    nvtest::VoicePanelRig rig;
    auto profile = VoiceProfileLibrary::makeTypicalVoice (2);
    profile.haveLevels = true;
    profile.noiseFloorDb = -62.0f;
    profile.quietPeakDb = -38.4f;
    profile.loudPeakDb = -6.0f;
    rig.editor.voiceProfile = profile;
    auto& p = rig.build();

    ASSERT_EQ (p.finishedGuidedSteps(), 3);
    EXPECT_FALSE (p.guidedMode);
    EXPECT_EQ (p.guidedStep, -1);
    EXPECT_EQ (p.guidedStatusTexts[1], "-38 dB");
    EXPECT_EQ (p.guidedStatusTexts[(size_t) VoiceSettingsComponent::kGuidedTakeSlots], "C4");

    p.startGuidedButton.onClick();
    EXPECT_TRUE (p.guidedMode);
    EXPECT_EQ (p.guidedStep, 0);
}

TEST (GuidedSetupWalk, AProfileChosenInTheBoxShowsItsStepsOnThePage)
{
    WalkRig w;
    auto& p = w.panel();
    auto full = VoiceProfileLibrary::makeTypicalVoice (2);
    full.name = "Full";
    full.haveLevels = true;
    full.noiseFloorDb = -62.0f;
    full.quietPeakDb = -38.4f;
    full.loudPeakDb = -6.0f;
    ASSERT_TRUE (VoiceProfileLibrary::writeProfile (full, getVoiceProfileFolder().getChildFile ("Full.mvc")));
    p.refreshProfileList();
    ASSERT_TRUE (p.guidedMode);

    // Every step done: the walk ends as it would after the last take.
    p.profileCombo.setSelectedId (100, juce::sendNotificationSync);
    ASSERT_EQ (w.rig.editor.voiceProfile.name, juce::String ("Full"));
    EXPECT_EQ (p.guidedStep, -1);
    EXPECT_FALSE (p.guidedMode);
    EXPECT_EQ (p.startGuidedButton.getButtonText(), "START GUIDED SETUP");
    EXPECT_EQ (p.guidedStatusTexts[1], "-38 dB");
    EXPECT_EQ (p.guidedStatusTexts[(size_t) VoiceSettingsComponent::kGuidedTakeSlots], "C4");

    // A typical voice has a range and vowels but no levels: VOLUME is open again and PITCH
    // shows the new range, not the old one.
    p.profileCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (p.guidedStep, 0);
    EXPECT_FALSE (p.takeDone[0][0]);
    EXPECT_EQ (p.guidedMeasure().pitch.pickedNote[0], 55);
    EXPECT_EQ (p.guidedMeasure().pitch.pickedNote[1], 86);
    EXPECT_EQ (p.guidedStatusTexts[(size_t) VoiceSettingsComponent::kGuidedTakeSlots], "G4");
    EXPECT_EQ (p.finishedGuidedSteps(), 2);
}

TEST (GuidedSetupWalk, ATakeGivesBackOnlyTheVoiceInputItSwitchedOn)
{
    {
        WalkRig w;
        w.rig.editor.setVoiceInputEnabled (true);
        w.clickCircle (0, 0);
        w.tickAt (0.01f, 3);
        w.clickCircle (0, 0);
        EXPECT_TRUE (w.rig.editor.voiceInputEnabled) << "the user's voice input stays on";
    }

    {
        WalkRig w;
        w.clickCircle (0, 0);
        EXPECT_TRUE (w.rig.editor.voiceInputEnabled);
        w.clickCircle (0, 0);
        EXPECT_FALSE (w.rig.editor.voiceInputEnabled);
    }

    {
        // Leaving CAL drops the take and its claim; the next tick forgets the take.
        WalkRig w;
        w.clickCircle (0, 0);
        w.panel().selectTab (voicelayout::kInput);
        EXPECT_FALSE (w.rig.editor.voiceInputEnabled);
        w.tickAt (0.2f);
        EXPECT_EQ (w.panel().recordingStep, -1);
        EXPECT_FALSE (w.panel().takeDone[0][0]);
    }

    // A panel closed mid-take leaves no claim behind.
    WalkRig w;
    w.clickCircle (0, 0);
    w.tickAt (0.01f, 2);
    ASSERT_TRUE (w.rig.editor.voiceInputEnabled);
    w.rig.panel.reset();
    EXPECT_FALSE (w.rig.editor.voiceInputEnabled);
}

TEST (GuidedSetupWalk, DelDeletesOnlyALibraryProfile)
{
    WalkRig w;
    auto& p = w.panel();
    ASSERT_TRUE (w.rig.editor.saveVoiceProfileAs ("Mine"));
    p.refreshProfileList();
    const auto file = resolveVoiceProfileFile ("Mine");
    ASSERT_TRUE (file.existsAsFile());

    // A typical voice chosen: nothing is deleted.
    p.profileCombo.setSelectedId (1, juce::dontSendNotification);
    p.delProfileButton.onClick();
    EXPECT_TRUE (file.existsAsFile());

    p.profileCombo.setSelectedId (100, juce::dontSendNotification);
    p.delProfileButton.onClick();
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_FALSE (p.savedProfileNames.contains ("Mine"));

    // The entry is gone from the list: DEL again only lists again.
    p.profileCombo.setSelectedId (100, juce::dontSendNotification);
    p.delProfileButton.onClick();
}

TEST (GuidedSetupWalk, CalibrateVoiceStartsCancelsAndStartsAfresh)
{
    WalkRig w;
    auto& p = w.panel();
    auto& calibrator = w.processor().voiceCalibrator;

    p.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::noiseFloor);
    EXPECT_EQ (p.calibrateButton.getButtonText(), "CANCEL");
    EXPECT_TRUE (w.rig.editor.voiceInputEnabled);

    p.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::idle);
    EXPECT_EQ (p.calibrateButton.getButtonText(), "CALIBRATE");

    p.calibrateButton.onClick();
    EXPECT_EQ (calibrator.getStep(), VoiceCalibrator::noiseFloor);
}

TEST (GuidedSetupWalk, FixLowersTheGainByTheAdvice)
{
    WalkRig w;
    auto& p = w.panel();
    w.processor().recorder.autoGainEnabled = false;
    p.gainKnob.setValue (3.0, juce::sendNotificationSync);
    p.clipFixDb = 6.0f;
    p.clipAdviceTicks = 20;

    p.fixButton.onClick();
    EXPECT_DOUBLE_EQ (p.gainKnob.getValue(), -3.0);
    EXPECT_EQ (p.clipAdviceTicks, 0);
}
} // namespace GuidedSetupWalkTest
