#include "voice/panel/VoicePanelRig.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "support/ComponentSnapshot.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/VoiceSettingsWindow.h"
#include "voice/panel/cal/CalibrateCardFrames.h"

// Sheets of the CAL tab for a person to look at (CalibrateCard_*.png in the test output): the
// card's three states and the tab idle and calibrating, painted by the panel's own tick. The card's
// status line has no place in the tab's layout; the card sheets show it over the free end of the
// calibrate row ("...StatusShown"), so its texts can be judged where it would sit.

namespace CalibrateCardSheetsTest
{
namespace frames = calibratecardframes;

struct SheetRig : nvtest::VoicePanelRig
{
    SheetRig() { buildTicked().selectTab (voicelayout::kCal); }

    /** The panel over the window's ground; with the status line placed beside the button. */
    juce::Image sheet (const juce::String& name, bool statusShown)
    {
        auto& hint = panel->profileHint;
        const auto row = panel->calPage.calibrate;
        hint.setBounds (row.withX (row.getRight() + 6).withRight (panel->calPage.roundTripStatus.getRight()));
        hint.setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));
        hint.setVisible (statusShown);

        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
            panel->paintEntireComponent (g, true);
        }

        hint.setVisible (false);
        return nvtest::saveImageSnapshot (image, "CalibrateCard_" + name);
    }

    void measuredVowels()
    {
        for (size_t i = 0; i < editor.voiceProfile.vowels.size(); ++i)
        {
            auto& v = editor.voiceProfile.vowels[i];
            v.f1 = 300.0f + 100.0f * (float) i;
            v.f2 = 800.0f + 400.0f * (float) i;
            v.reps = 4;
            v.shapes[0] = { {}, 110.0f, 2 };
        }

        editor.voiceProfile.haveLevels = true;
        editor.voiceProfile.noiseFloorDb = -63.5f;
    }

};

TEST (CalibrateCardSheets, TheCardsThreeStatesAndTheTabIdleAndCalibrating)
{
    SheetRig r;
    auto& calibrator = r.editor.processor.voiceCalibrator;

    r.tick();
    ASSERT_EQ (r.panel->calibrateButton.getButtonText(), "CALIBRATE");
    r.sheet ("IdleNoProfileStatusShown", true);

    r.measuredVowels();
    r.panel->refreshCalibrateCard();
    ASSERT_TRUE (r.panel->profileHint.getText().startsWith ("F1 267-784"));
    r.sheet ("IdleProfileStatusShown", true);
    r.sheet ("CalIdle", false);

    // A run that hears nothing: the overlay and the card say so.
    calibrator.start();
    r.tick (9);
    ASSERT_EQ (r.panel->profileHint.getText(), "No input - check the mic below");
    r.sheet ("RunningNoInputStatusShown", true);

    // A run among the vowels: OO held four times, OH twice.
    frames::feed (calibrator, frames::roomFrame(), frames::kNoiseFrames);

    for (int take = 0; take < 6; ++take)
    {
        frames::feed (calibrator, frames::sungFrame (take / 4, take % 4), frames::kHeldFrames);
        frames::feed (calibrator, frames::roomFrame(), frames::kPauseFrames);
    }

    frames::feed (calibrator, frames::sungFrame (1, 2), 100);
    r.tick();
    ASSERT_EQ (r.panel->calibrateButton.getButtonText(), "CANCEL");
    const auto calibrating = r.sheet ("Calibrating", false);
    r.sheet ("RunningStatusShown", true);

    // The run's overlay covers the page below the cards.
    const auto page = r.panel->frame.pageArea.getCentre();
    EXPECT_NE (calibrating.getPixelAt (page.x, page.y), juce::Colour (VoiceSettingsWindow::kBackground));
    calibrator.cancel();
}
} // namespace CalibrateCardSheetsTest
