// Callbacks of the voice panel that bring several controls in line at once: the profile box's
// follow-up and the trigger sample chooser.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/callbacks/PanelCallbackRules.h"

void VoiceSettingsComponent::showProfileSettings()
{
    auto& engine = editor.processor.voiceEngine;

    // A profile sets the gates, the loudness range and maybe the gain: the knobs show them
    // without writing them back.
    profileNameEditor.setText (editor.voiceProfile.name, juce::dontSendNotification);
    noteOnKnob.setValue (panelcallbacks::gateToDb (engine.gateOn.load()), juce::dontSendNotification);
    noteOffKnob.setValue (panelcallbacks::gateToDb (engine.gateOff.load()), juce::dontSendNotification);
    quietKnob.setValue (engine.loudQuietDb.load(), juce::dontSendNotification);
    fullKnob.setValue (engine.loudFullDb.load(), juce::dontSendNotification);

    // Under Auto-Gain the knob shows the applied gain, which the timer keeps.
    if (gainKnob.isEnabled())
    {
        manualGainShadow = editor.processor.recorder.inputGainDb.load();
        gainKnob.setValue (manualGainShadow, juce::dontSendNotification);
    }

    repaint();
}

void VoiceSettingsComponent::chooseTriggerSample()
{
    sampleChooser = std::make_unique<juce::FileChooser> ("Assign sample", juce::File(), "*.wav;*.aif;*.aiff;*.mp3;*.flac");
    sampleChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [safe = juce::Component::SafePointer<VoiceSettingsComponent> (this)] (const juce::FileChooser& chooser)
                                {
                                    if (safe != nullptr)
                                        safe->takeTriggerSample (chooser.getResult());
                                });
}

bool VoiceSettingsComponent::takeTriggerSample (const juce::File& chosen)
{
    if (triggerPads.empty() || chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
        return false;

    const int index = juce::jlimit (0, (int) triggerPads.size() - 1, selectedPadIndex);
    triggerPads[(size_t) index].samplePath = chosen.getFullPathName();
    loadTriggerSample (index, chosen.getFullPathName());
    repaint();
    return true;
}
