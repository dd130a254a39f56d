// The standalone application's audio device as the editor keeps it: the saver that writes every
// device change into the standalone property file.

#include "editor/NorvalentoAudioProcessorEditor.h"

NorvalentoAudioProcessorEditor::DeviceStateSaver::DeviceStateSaver()
    : findHolder (&findStandalonePluginHolder)
{
}

NorvalentoAudioProcessorEditor::DeviceStateSaver::~DeviceStateSaver()
{
    detach();
}

void NorvalentoAudioProcessorEditor::DeviceStateSaver::attach (juce::AudioDeviceManager& deviceManager)
{
    detach();
    attachedTo = &deviceManager;
    deviceManager.addChangeListener (this);
}

void NorvalentoAudioProcessorEditor::DeviceStateSaver::detach()
{
    if (attachedTo != nullptr)
        attachedTo->removeChangeListener (this);

    attachedTo = nullptr;
}

void NorvalentoAudioProcessorEditor::DeviceStateSaver::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! findHolder)
        return;

    if (const auto holder = findHolder())
        saveAudioDeviceState (*holder);
}

void NorvalentoAudioProcessorEditor::attachDeviceStateSaver()
{
    if (! isStandalone())
        return;

    if (const auto holder = findStandalonePluginHolder())
        deviceStateSaver.attach (*holder->deviceManager);
}
