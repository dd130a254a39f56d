#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace VoiceStyleLnF
{
class AudioSetupLnF;
}

/** The standalone application's own audio device: the framework's standalone window keeps it in
    its plug-in holder (a device manager, a property file and a mute-input switch). In a plug-in
    the host owns the device: there is no holder and every function here does nothing.

    Message thread only. */

/** What the program uses of the standalone plug-in holder. */
struct StandaloneHolderAccess
{
    juce::AudioDeviceManager* deviceManager = nullptr;
    /** The standalone application's property file; may be null. */
    juce::PropertySet* properties = nullptr;
    /** Refers to the holder's own mute-input value. */
    juce::Value muteInput;
};

/** The holder of the first standalone window on the desktop; none when the program does not run
    as the standalone application. */
std::optional<StandaloneHolderAccess> findStandalonePluginHolder();

/** What the window says when nothing can play because no audio device is open, and how to
    choose one. */
constexpr const char* kNoAudioDeviceTitle = "No audio device is open";
constexpr const char* kNoAudioDeviceHint = "Nothing can play: choose an output in Settings > Audio Settings...";

/** True in the standalone application while it has no audio device open; false in a plug-in. */
bool standaloneHasNoAudioDevice();

/** True when the standalone device delivers at least one input channel. When it delivers none,
    tries to open inputs 0 and 1 first (the check is not free of side effects). False in a
    plug-in. */
bool hasAudioInputAvailable();

/** The check on a given device manager: an active input leaves the setup alone; otherwise the
    setup is applied again with inputs 0 and 1 as the user's choice, and the result is whether the
    device then has an active input. A refused setup gives false. */
bool hasAudioInputAvailable (juce::AudioDeviceManager& deviceManager);

/** Opens the "Audio Settings" dialog on the standalone device; nothing in a plug-in. Each call
    opens an independent window that owns its device selector. */
void showAudioSettingsDialog();

/** The dialog on a given device manager. */
void showAudioSettingsDialog (juce::AudioDeviceManager& deviceManager);

/** The dialog's size: 640 x 560 times the UI scale (kept in 1..2), each limited to the main
    display's user area less 80 pixels when there is a main display. */
juce::Point<int> audioSettingsDialogSize (float uiScale, std::optional<juce::Rectangle<int>> mainUserArea);

/** The one look-and-feel of the dialog, coloured with the theme's accent when first asked for;
    later theme changes leave it as it is. */
VoiceStyleLnF::AudioSetupLnF& audioSettingsLookAndFeel();

/** Writes the device manager's state under "audioSetup" and the mute-input switch under
    "shouldMuteInput" into the holder's properties; nothing without properties. */
void saveAudioDeviceState (const StandaloneHolderAccess& holder);
