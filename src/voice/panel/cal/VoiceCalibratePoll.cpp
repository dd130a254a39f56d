// The CALIBRATE card on the panel: the tick's watch over the editor's calibrator, the take-over of
// a finished profile and the card's button and status line. Texts and the watch are GUI-free in
// CalibrateCardText.h.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/VoiceCalibrator.h"
#include "voice/panel/cal/CalibrateCardText.h"

#include <optional>

struct VoiceSettingsComponent::CalibrateCardKeep
{
    calibratecard::CalibrationWatch watch;

    /** What the step text shown during a run depends on: it is built again only when one of these
        moves, so a tick of a run builds no string. */
    struct StepKey
    {
        int step = -1, vowel = -1;
        bool lowHolds = false, tooNoisy = false, stalled = false;

        bool operator== (const StepKey& o) const noexcept
        {
            return step == o.step && vowel == o.vowel && lowHolds == o.lowHolds && tooNoisy == o.tooNoisy
                   && stalled == o.stalled;
        }
    };
    std::optional<StepKey> shownStep;
};

VoiceSettingsComponent::CalibrateCardKeep& VoiceSettingsComponent::calibrateCard()
{
    if (calibrateCardKeep == nullptr)
        calibrateCardKeep = std::make_shared<CalibrateCardKeep>();

    return *calibrateCardKeep;
}

juce::String VoiceSettingsComponent::formatHzSpan (float low, float high)
{
    return calibratecard::formatHzSpan (low, high);
}

void VoiceSettingsComponent::pollCalibration()
{
    auto& keep = calibrateCard();
    auto poll = keep.watch.poll (editor.processor.voiceCalibrator);
    noInputFrames = keep.watch.stallTicks();

    if (! poll.result.has_value())
    {
        if (poll.refreshCard)
            refreshCalibrateCard();

        return;
    }

    // The measured profile has no name: it takes the one typed for it, else "My Voice", so that
    // "VoiceProfile.xml" and the list say what the singer now uses.
    auto profile = std::move (*poll.result);
    profile.name = calibratecard::calibratedProfileName (profileNameEditor.getText(), editor.voiceProfile.name);
    editor.voiceProfile = std::move (profile);
    editor.applyVoiceProfile();

    // Unsaved, the measurement would be gone with the next editor: the singer must know.
    if (! editor.saveCurrentVoiceProfile())
        editor.roll.showBanner ("Could not save profile", editor.voiceProfile.name);

    profileNameEditor.setText (editor.voiceProfile.name, false);

    refreshProfileList();
    syncGuidedSetupFromProfile();

    refreshCalibrateCard();
    // The run's overlay covered the page: the whole page shows the profile now.
    repaint();
}

void VoiceSettingsComponent::refreshCalibrateCard()
{
    if (calibrateCardKeep == nullptr)
        calibrateCardKeep = std::make_shared<CalibrateCardKeep>();

    auto& keep = *calibrateCardKeep;
    const auto& calibrator = editor.processor.voiceCalibrator;
    const auto step = calibrator.getStep();
    const bool running = step == VoiceCalibrator::noiseFloor || step == VoiceCalibrator::vowels;

    // A run shown for the first time counts its still ticks from nothing.
    if (running && ! keep.watch.wasRunning())
    {
        keep.watch.restart();
        noInputFrames = 0;
    }

    const juce::String caption = running ? calibratecard::kCancelCaption : calibratecard::kCalibrateCaption;

    if (calibrateButton.getButtonText() != caption)
        calibrateButton.setButtonText (caption);

    if (! running)
    {
        keep.shownStep.reset();
        profileHint.setText (calibratecard::profileStatus (editor.voiceProfile), juce::dontSendNotification);
        return;
    }

    const CalibrateCardKeep::StepKey key { (int) step, calibrator.currentVowel.load(), calibrator.takesDone.load() < 2,
                                           calibrator.tooNoisy.load(), keep.watch.stalled() };

    if (keep.shownStep == key)
        return;

    keep.shownStep = key;
    profileHint.setText (key.stalled ? juce::String (calibratecard::kNoInputText) : calibrator.getStepText(),
                         juce::dontSendNotification);
}
