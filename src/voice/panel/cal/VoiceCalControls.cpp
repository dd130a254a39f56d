// The CAL tab's controls: whose voice the vowel axes are scaled to (a typical voice or a library
// profile), the library's SAVE AS, DEL and SCAN, and the button that starts or cancels the
// measuring calibration. The files and their rules live in voice/calibration/VoiceProfileLibrary.h;
// what a choice writes into the engine is the editor's applyVoiceProfile.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/calibration/VoiceProfileLibrary.h"
#include "voice/panel/cal/ProfileListRules.h"

namespace voicecalcontrols
{
constexpr const char* kChooserTitle = "Save calibration";
constexpr const char* kProfilePatterns = "*.mvc;*.xml";
} // namespace voicecalcontrols

void VoiceSettingsComponent::buildCalControls()
{
    profileCombo.setTooltip ("Whose voice the jaw/tongue axes are scaled to. Factory entries are published population averages - a reasonable start, and a sanity reference. Calibrating measures YOUR mouth, which is always better.");
    profileCombo.setTextWhenNothingSelected (profilelistrules::kNothingChosenText);
    addAndMakeVisible (profileCombo);
    profileCombo.onChange = [this] { chooseProfile (profileCombo.getSelectedId()); };

    profileNameEditor.setTextToShowWhenEmpty ("profile name", juce::Colour (0xff64748b));
    profileNameEditor.setTooltip ("Name to save the current profile under.");
    addChildComponent (profileNameEditor);

    addButton (saveAsButton, "Save this calibration, choosing the name in the profiles folder - keep the name to overwrite, type a new one to add. Profiles are ordinary files; rename or delete them there, then SCAN.");
    saveAsButton.setLookAndFeel (&greenButtonLnF);
    saveAsButton.onClick = [this] { saveCalibrationProfile(); };

    // Shown by the layout only; the panel never places it on its own.
    delProfileButton.setTooltip ("Delete the selected profile from your library.");
    addChildComponent (delProfileButton);
    delProfileButton.onClick = [this] { deleteSelectedProfile(); };

    addButton (scanButton, "Re-read the profiles folder. Use after adding, renaming or deleting files there yourself.");
    scanButton.setLookAndFeel (&greyButtonLnF);
    scanButton.onClick = [this] { scanProfiles(); };

    addButton (resetCalibrationButton, "Clear every measurement and start over, exactly as this tab looks the first time it is opened. Your SAVED profiles are not touched - they stay in the folder and in the list, so pick one to come back.");
    resetCalibrationButton.setLookAndFeel (&redButtonLnF);

    addButton (calibrateButton, "Measures YOUR voice instead of a population average: room noise floor, a comfortable-loud level, then OO OH AH EH EE held three times each. The jaw/tongue axes are then scaled to the range you actually sing, and the brightness->F2 curve that carries every dark vowel is fitted to you. Takes under a minute.");
    calibrateButton.onClick = [this] { toggleVoiceCalibration(); };

    profileHint.setFont (VoiceStyle::juraMedium (10.0f));
    profileHint.setMinimumHorizontalScale (0.75f);
    profileHint.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (profileHint);

    addButton (startGuidedButton, "Walks the three measurements in order, one step at a time. Every take applies itself; nothing else to decide until it is done.");
    startGuidedButton.setLookAndFeel (&greenButtonLnF);
    startGuidedButton.onClick = [this]
    {
        guidedMode = ! guidedMode;

        if (guidedMode)
        {
            guidedStep = 0;

            for (int step = 0; step < 3; ++step)
                if (guidedStepProgress (step) < 1.0f)
                {
                    guidedStep = step;
                    break;
                }
        }

        const juce::String caption = guidedMode ? "EXIT" : "START GUIDED SETUP";

        if (startGuidedButton.getButtonText() != caption)
            startGuidedButton.setButtonText (caption);

        selectTab (currentTab);
    };

    for (auto* c : std::initializer_list<juce::Component*> { &saveAsButton, &delProfileButton, &scanButton,
                                                              &resetCalibrationButton, &calibrateButton, &startGuidedButton })
        c->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The library is read when the panel opens, and again only when the user asks.
    refreshProfileList();
    refreshCalibrateCard();
    buildGuidedSetupControls();
}

//==================================================================================================
// The profile box

void VoiceSettingsComponent::refreshProfileList()
{
    savedProfileNames = listVoiceProfileNames();

    profileCombo.clear (juce::dontSendNotification);
    profileCombo.addSectionHeading (profilelistrules::kTypicalHeading);

    const auto& voices = VoiceProfileLibrary::typicalVoices();

    for (size_t i = 0; i < voices.size(); ++i)
        profileCombo.addItem (voices[i].name, (int) i + 1);

    if (! savedProfileNames.isEmpty())
    {
        profileCombo.addSeparator();
        profileCombo.addSectionHeading (profilelistrules::kLibraryHeading);

        for (int i = 0; i < savedProfileNames.size(); ++i)
            profileCombo.addItem (savedProfileNames[i], profilelistrules::kFirstLibraryId + i);
    }

    const auto& name = editor.voiceProfile.name;
    profileCombo.setSelectedId (profilelistrules::selectedId (savedProfileNames, name), juce::dontSendNotification);
    profileNameEditor.setText (name, juce::dontSendNotification);
}

void VoiceSettingsComponent::chooseProfile (int id)
{
    if (id < 1)
        return;

    if (id >= profilelistrules::kFirstLibraryId)
    {
        const int index = profilelistrules::libraryIndex (id, savedProfileNames.size());

        if (index < 0)
            return;

        const auto name = savedProfileNames[index];

        // A file deleted or damaged since the list was made: the profile stays, and the box must
        // not go on naming one that was never loaded.
        if (! editor.loadVoiceProfileFile (name))
        {
            const auto file = resolveVoiceProfileFile (name);
            editor.roll.showBanner ("Could not read profile", file != juce::File() ? file.getFileName() : name);
            refreshProfileList();
            refreshCalibrateCard();
            return;
        }
    }
    else
    {
        editor.voiceProfile = VoiceProfileLibrary::makeTypicalVoice (id);
        editor.applyVoiceProfile();
        editor.saveCurrentVoiceProfile();
    }

    // The guided page's steps are read from the profile: without this it would go on showing the
    // takes of the one just replaced.
    syncGuidedSetupFromProfile();
    showProfileSettings();
    refreshCalibrateCard();
}

//==================================================================================================
// The library's buttons

void VoiceSettingsComponent::saveCalibrationProfile()
{
    const auto name = profilelistrules::offeredSaveName (editor.voiceProfile.name, juce::Time::getCurrentTime());
    const auto start = getVoiceProfileFolder().getChildFile (name + VoiceProfileLibrary::kLibraryExtension);
    profileChooser = std::make_unique<juce::FileChooser> (voicecalcontrols::kChooserTitle, start, voicecalcontrols::kProfilePatterns);

    // Keeping the name is how a profile is overwritten: no replace question.
    auto answer = [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this)] (const juce::File& chosen)
    {
        if (auto* panel = safe.getComponent())
            panel->takeSaveCalibrationChoice (chosen);
    };

    if (presentProfileChooser != nullptr)
        presentProfileChooser (voicecalcontrols::kChooserTitle, start, std::move (answer));
    else
        profileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                     [answer] (const juce::FileChooser& chooser) { answer (chooser.getResult()); });
}

void VoiceSettingsComponent::takeSaveCalibrationChoice (const juce::File& chosen)
{
    if (chosen == juce::File())
    {
        editor.roll.showBanner ("Not saved", "SAVE at the bottom keeps this calibration as a profile whenever you want.");
        return;
    }

    // Only the name counts: the library is one folder, wherever the chooser was taken.
    const auto name = chosen.getFileNameWithoutExtension();
    editor.voiceProfile.name = name;

    if (! editor.saveVoiceProfileAs (name))
    {
        editor.roll.showBanner ("Could not save profile", name);
        return;
    }

    refreshProfileList();
    refreshCalibrateCard();
    editor.roll.showBanner ("Profile saved", name);
}

void VoiceSettingsComponent::deleteSelectedProfile()
{
    // A typical voice is no file: nothing to delete.
    if (const int index = profilelistrules::libraryIndex (profileCombo.getSelectedId(), savedProfileNames.size()); index >= 0)
        deleteVoiceProfile (savedProfileNames[index]);

    refreshProfileList();
    refreshCalibrateCard();
}

void VoiceSettingsComponent::scanProfiles()
{
    refreshProfileList();
    refreshCalibrateCard();
}

//==================================================================================================
// The measuring calibration

void VoiceSettingsComponent::toggleVoiceCalibration()
{
    auto& calibrator = editor.processor.voiceCalibrator;
    const auto step = calibrator.getStep();

    if (step == VoiceCalibrator::idle || step == VoiceCalibrator::done)
    {
        restartVoiceInput();
        auto& recorder = editor.processor.recorder;

        // The calibration needs frames: an input that runs neither on its device nor on the
        // host's feed is switched on.
        if (! recorder.isRunning() && ! recorder.isHostInputMode())
            editor.setVoiceInputEnabled (true);

        calibrator.start();
        noInputFrames = 0;
        refreshCalibrateCard();
        return;
    }

    calibrator.cancel();
    refreshCalibrateCard();
    repaint();
}
