// Kits on disk from the TRIG tab: SAVE KIT, save as, LOAD KIT and the kit's name beside them.
// The choosers and the replace question are asynchronous; their answers come back only while
// the panel lives.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/calibration/TriggerKit.h"

namespace triggerkitflows
{
constexpr const char* kSaveTitle = "Save kit";
constexpr const char* kLoadTitle = "Load kit";
constexpr const char* kSavedTitle = "Kit saved";

/** The rate take audio is kept at: the processor's, 44100 while it has none. */
double kitRate (const VoiceSettingsComponent& panel)
{
    if (panel.triggerSampleRateSource != nullptr)
        return panel.triggerSampleRateSource();

    const double rate = panel.getEditor().processor.getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}
} // namespace triggerkitflows

void VoiceSettingsComponent::updateKitLabel()
{
    kitLabel.setText (triggerkit::kitLabelText (currentKitFile), juce::dontSendNotification);
}

bool VoiceSettingsComponent::writeKitTo (const juce::File& target)
{
    const auto written = triggerkit::writeKitFile (target, triggerPads, triggerkitflows::kitRate (*this));

    if (written.failed())
    {
        editor.showBanner ("Kit not saved", written.getErrorMessage());
        return false;
    }

    editor.showBanner (triggerkitflows::kSavedTitle, target.getFileName());
    return true;
}

void VoiceSettingsComponent::saveKit()
{
    if (currentKitFile != juce::File() && currentKitFile.getParentDirectory().isDirectory())
    {
        writeKitTo (currentKitFile);
        return;
    }

    chooseKitFileToSave();
}

void VoiceSettingsComponent::chooseKitFileToSave()
{
    const auto folder = triggerkit::kitFolder();
    folder.createDirectory();
    const auto start = folder.getChildFile ("Kit.nvkit");

    auto answer = [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this)] (const juce::File& chosen)
    {
        if (auto* panel = safe.getComponent())
            panel->saveKitAs (chosen);
    };

    if (presentKitChooser != nullptr)
    {
        presentKitChooser (true, triggerkitflows::kSaveTitle, start, triggerkit::kPattern, std::move (answer));
        return;
    }

    kitChooser = std::make_unique<juce::FileChooser> (triggerkitflows::kSaveTitle, start, triggerkit::kPattern);
    // The replace question is asked by saveKitAs, for the name actually written.
    kitChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                             [answer] (const juce::FileChooser& chooser) { answer (chooser.getResult()); });
}

void VoiceSettingsComponent::saveKitAs (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = triggerkit::saveTargetFor (chosen);

    auto write = [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this), target] (bool go)
    {
        auto* panel = safe.getComponent();

        if (panel == nullptr || ! go)
            return;

        // A failed write keeps the kit that was open: its name must not claim a file that was not made.
        if (panel->writeKitTo (target))
        {
            panel->currentKitFile = target;
            panel->updateKitLabel();
        }
    };

    // The chooser asked about the name the user typed; ".txt" becoming ".nvkit" may name another
    // file, which is not replaced without asking.
    if (target == chosen || ! target.exists())
    {
        write (true);
        return;
    }

    const auto message = target.getFileName() + " already exists. Replace it?";

    if (presentKitConfirm != nullptr)
    {
        presentKitConfirm (triggerkitflows::kSaveTitle, message, std::move (write));
        return;
    }

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle (triggerkitflows::kSaveTitle)
                                      .withMessage (message)
                                      .withButton ("Replace")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (this),
                                  [write] (int result) { write (result == 1); });
}

void VoiceSettingsComponent::chooseKitFileToLoad()
{
    const auto folder = triggerkit::kitFolder();

    auto answer = [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this)] (const juce::File& chosen)
    {
        if (auto* panel = safe.getComponent())
            panel->loadKit (chosen);
    };

    if (presentKitChooser != nullptr)
    {
        presentKitChooser (false, triggerkitflows::kLoadTitle, folder, triggerkit::kPattern, std::move (answer));
        return;
    }

    kitChooser = std::make_unique<juce::FileChooser> (triggerkitflows::kLoadTitle, folder, triggerkit::kPattern);
    kitChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [answer] (const juce::FileChooser& chooser) { answer (chooser.getResult()); });
}

void VoiceSettingsComponent::loadKit (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    auto read = triggerkit::readKitFile (file, triggerkitflows::kitRate (*this));

    if (! read.ok())
    {
        editor.showBanner ("Kit not loaded: " + file.getFileName(), read.error);
        return;
    }

    triggerPads = std::move (read.pads);
    selectedPadIndex = 0;
    currentKitFile = file;
    updateKitLabel();
    refreshTriggerPads();
    rebuildTriggerBank();
    // Every slot follows the new kit: a pad without a sample, and a slot without a pad, stay silent.
    reloadTriggerSlotsFrom (0);
    resized();
    repaint();
}
