#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoicePresetFolder.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/cal/CalibrateCardFrames.h"

// The CALIBRATE card on a real panel driven by its own tick: the button and status line of its
// three states, the input that goes still during a run, and a finished run taken over as the
// current profile.

namespace CalibrateCardPanelTest
{
namespace frames = calibratecardframes;

struct CardRig : nvtest::VoicePanelRig
{
    CardRig() { buildTicked(); }

    juce::String status() const { return panel->profileHint.getText(); }
    juce::String button() const { return panel->calibrateButton.getButtonText(); }
    VoiceCalibrator& calibrator() { return editor.processor.voiceCalibrator; }
};

TEST (CalibrateCardPanel, TheCardShowsItsThreeStates)
{
    CardRig r;
    r.tick();
    EXPECT_EQ (r.button(), "CALIBRATE");
    EXPECT_EQ (r.status(), "No voice profile - CALIBRATE measures your own formant range");

    // A profile with its five vowels: the span it holds.
    for (size_t i = 0; i < r.editor.voiceProfile.vowels.size(); ++i)
    {
        auto& v = r.editor.voiceProfile.vowels[i];
        v.f1 = 300.0f + 100.0f * (float) i;
        v.f2 = 800.0f + 400.0f * (float) i;
        v.reps = 1;
    }

    r.panel->refreshCalibrateCard();
    EXPECT_EQ (r.status(), "F1 267-784  F2 714-2688 Hz  |  no tmpl  no level cal");

    // A run: its step; its end leaves the span again on the next tick.
    r.calibrator().start();
    r.panel->refreshCalibrateCard();
    EXPECT_EQ (r.button(), "CANCEL");
    EXPECT_EQ (r.status(), "Step 1 of 6   Stay quiet");

    r.tick();
    r.calibrator().cancel();
    r.tick();
    EXPECT_EQ (r.button(), "CALIBRATE");
    EXPECT_EQ (r.status(), "F1 267-784  F2 714-2688 Hz  |  no tmpl  no level cal");
}

TEST (CalibrateCardPanel, AStillInputSaysNoInputFromTheSeventhStillTick)
{
    CardRig r;
    r.calibrator().start();
    r.tick();
    frames::feed (r.calibrator(), frames::roomFrame(), 20);
    r.tick();
    ASSERT_EQ (r.status(), "Step 1 of 6   Stay quiet");

    for (int still = 1; still <= 6; ++still)
    {
        r.tick();
        EXPECT_EQ (r.panel->noInputFrames, still);
        EXPECT_EQ (r.status(), "Step 1 of 6   Stay quiet") << still;
    }

    r.tick();
    EXPECT_EQ (r.panel->noInputFrames, 7);
    EXPECT_EQ (r.status(), "No input - check the mic below");
    EXPECT_EQ (r.button(), "CANCEL"); // a run that hears nothing is not stopped

    r.tick (5);
    EXPECT_EQ (r.status(), "No input - check the mic below");

    frames::feed (r.calibrator(), frames::roomFrame(), 1);
    r.tick();
    EXPECT_EQ (r.panel->noInputFrames, 0);
    EXPECT_EQ (r.status(), "Step 1 of 6   Stay quiet");

    // The steps move on with the frames.
    frames::feed (r.calibrator(), frames::roomFrame(), frames::kNoiseFrames);
    r.tick();
    EXPECT_EQ (r.status(), "Step 2 of 6   Sing OO   as in b-OO-t   -  LOW note");
}

TEST (CalibrateCardPanel, AFinishedRunBecomesTheSavedProfileNamedMyVoice)
{
    CardRig r;
    r.editor.voiceProfile.name = "Child";
    r.panel->profileNameEditor.setText ("Child", false);
    r.tick();

    r.calibrator().start();
    r.tick();
    // A profile saved into the library meanwhile: the list is read again when the run ends.
    ASSERT_TRUE (getVoiceProfileFolder().getChildFile ("Anna.mvc").replaceWithText ("<VoiceProfile name=\"Anna\"/>"));
    frames::feed (r.calibrator(), frames::wholeRun());
    ASSERT_TRUE (r.calibrator().isResultReady());
    r.tick();
    EXPECT_TRUE (r.panel->savedProfileNames.contains ("Anna"));

    const auto& profile = r.editor.voiceProfile;
    EXPECT_EQ (profile.name, "My Voice");
    EXPECT_TRUE (profile.hasVowelTemplates());
    EXPECT_EQ (r.panel->profileNameEditor.getText(), "My Voice");
    EXPECT_EQ (r.calibrator().getStep(), VoiceCalibrator::idle);
    EXPECT_EQ (r.button(), "CALIBRATE");
    EXPECT_EQ (r.status(), "F1 267-784  F2 714-2688 Hz  |  10 tmpl  floor -60 dB");

    // Applied and kept: the vowel map places EE (F1 700 in 267..784 Hz, logarithmically) from the
    // measured span, and "VoiceProfile.xml" holds the measured profile under its name.
    EXPECT_NEAR (r.editor.processor.voiceEngine.vowelTemplateX[1].load(), 0.894f, 0.002f);
    const auto saved = VoiceProfile::load (getVoicePresetFolder().getChildFile ("VoiceProfile.xml"));
    ASSERT_TRUE (saved.has_value());
    EXPECT_EQ (saved->name, "My Voice");
    EXPECT_FLOAT_EQ (saved->vowels[4].f2, 2400.0f);

    // Taken once: later ticks leave the profile and the card alone.
    r.editor.voiceProfile.name = "Kept";
    r.tick (3);
    EXPECT_EQ (r.editor.voiceProfile.name, "Kept");
}

TEST (CalibrateCardPanel, AFinishedRunKeepsANameTypedForItAndSaysWhenItCannotBeSaved)
{
    CardRig r;
    r.panel->profileNameEditor.setText ("  Anna ", false);
    // A folder where "VoiceProfile.xml" belongs: the write fails.
    ASSERT_TRUE (getVoicePresetFolder().getChildFile ("VoiceProfile.xml").createDirectory());
    r.calibrator().start();
    r.tick();
    frames::feed (r.calibrator(), frames::wholeRun());
    r.tick();

    EXPECT_EQ (r.editor.voiceProfile.name, "Anna");
    EXPECT_EQ (r.panel->profileNameEditor.getText(), "Anna");
    EXPECT_TRUE (r.editor.voiceProfile.hasVowelTemplates()); // applied for this session all the same
    EXPECT_EQ (r.editor.roll.notices.bannerLine1, "Could not save profile");
    EXPECT_EQ (r.editor.roll.notices.bannerLine2, "Anna");
}
} // namespace CalibrateCardPanelTest
