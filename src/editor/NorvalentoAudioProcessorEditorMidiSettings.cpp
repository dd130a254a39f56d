// The "MIDI Settings" panel's owner side: opening and placing it, the loop guards that refuse a
// port as both input and output, the notices on the roll, the settings handed to the processor,
// and the refresh that keeps the panel up to date with the ports and their activity.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/MidiOutputModeChange.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

#include <memory>

namespace
{
/** The names of the standalone device manager's enabled inputs, in device order. */
juce::StringArray enabledStandaloneInputs (juce::AudioDeviceManager& deviceManager)
{
    // Devices are tested by identifier but reported by name, because the panel and the processor's
    // wanted list know ports by name. The result holds what is really enabled now, not what was
    // asked for.
    juce::StringArray names;

    for (const auto& device : juce::MidiInput::getAvailableDevices())
        if (deviceManager.isMidiInputDeviceEnabled (device.identifier))
            names.add (device.name);

    return names;
}

juce::StringArray namesOf (const juce::Array<MidiPorts::Device>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}
} // namespace

MidiPorts& NorvalentoAudioProcessorEditor::midiPorts() const
{
    // Ports supplied through the services take precedence over the system's own, which lets the
    // editor run against a substitute set. Callers get a reference either way and need no null
    // check.
    return services.midiPorts != nullptr ? *services.midiPorts : MidiPorts::system();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::showMidiSettings()
{
    // 1. A native plug-in window would stay above the panel.
    hostedPage.hideFloatingEditor();

    // 2.
    if (routingDialog == nullptr)
    {
        // The panel is created and wired once. Calling this again while it exists keeps the same
        // object and its callbacks, and only refreshes its values.
        routingDialog = std::make_unique<RoutingDialog>();
        wireRoutingDialog (*routingDialog);
    }

    // 3.-4.
    refreshMidiSettingsPorts();
    routingDialog->onRefresh = [this] { refreshMidiSettingsPorts(); };

    // 5.
    auto& dialog = *routingDialog;
    // The panel edits plain copies of the processor's atomics. All of them have to be loaded
    // before it is shown, because applyMidiSettings writes the whole set back on any single
    // change: a field left out here would overwrite the processor's value with the panel's own.
    dialog.midiOutputEnabled = processor.midiOutputEnabled.load();
    dialog.internalAudioEnabled = processor.internalAudioEnabled.load();
    dialog.mpePitchBendRange = processor.mpePitchBendRange.load();
    dialog.mpeManagerBendRange = processor.mpeManagerBendRange.load();
    dialog.mpeWheelEnabled = processor.mpeWheelEnabled.load();
    dialog.midiOutputMode = processor.midiOutputMode.load();
    dialog.monoBendRange = processor.monoBendRange.load();

    // 6.
    showFullWindowDialog (dialog);
}

// Connects the panel's callbacks to the editor. The lambdas capture the editor and not the dialog
// reference, so those that need the panel look it up again through routingDialog when they run.
void NorvalentoAudioProcessorEditor::wireRoutingDialog (RoutingDialog& dialog)
{
    dialog.onInputToggled = [this] (const juce::String& name, bool enable) { toggleMidiInput (name, enable); };
    dialog.onOutputChosen = [this] (const juce::String& name) { chooseMidiOutput (name); };

    dialog.onPassthroughChanged = [this] (bool on)
    {
        processor.midiBridge.passthrough.exchange (on);

        if (on)
            roll.showBanner ("Passthrough on - watch for loops",
                             "Incoming MIDI now leaves via the port too. If your DAW also listens on it, that is a feedback loop.");
    };

    dialog.onOutputRateChanged = [this] (int rate) { processor.midiOutRate.exchange (rate); };

    dialog.onHostInputToggled = [this]
    {
        if (routingDialog != nullptr)
            processor.midiInIgnoreHost.exchange (routingDialog->hostInputMuted);
    };

    dialog.onSettingsChanged = [this] { applyMidiSettings(); };
    dialog.onClose = [this] { closeMidiSettings(); };
}

// Opens or closes one input port by name. It needs an existing panel, since routingDialog is
// dereferenced without a test; the panel's own callback is what calls it. In the standalone
// application the device manager does the switching, and in a plug-in the processor does.
void NorvalentoAudioProcessorEditor::toggleMidiInput (const juce::String& name, bool enable)
{
    auto& dialog = *routingDialog;

    // A port that is both our output and an input would feed our own MIDI back forever.
    if (enable && name == processor.getMidiOutputName())
    {
        roll.showBanner ("That port is our MIDI OUTPUT",
                         "Enabling it as an input too would loop our own MIDI back into itself forever. Pick a different port, or change the output.");
        return;
    }

    // Keeps the list of ports held by other programs in step with the last attempt: success
    // removes the name, and failure adds it once however often the user retries.
    auto markOpened = [&dialog, &name] (bool ok)
    {
        if (ok)
            dialog.inputsInUseElsewhere.removeString (name);
        else
            dialog.inputsInUseElsewhere.addIfNotAlreadyThere (name);
    };

    auto& settings = Settings::get();

    // The standalone application's inputs belong to its device manager, which feeds the player.
    if (const auto holder = isStandalone() ? findStandalonePluginHolder() : std::nullopt; holder.has_value() && holder->deviceManager != nullptr)
    {
        auto& deviceManager = *holder->deviceManager;

        // The panel passes only a name, so every available device with that name is switched.
        for (const auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name == name)
                deviceManager.setMidiInputDeviceEnabled (device.identifier, enable);

        // Enabling a device through the manager returns no result, so success is read back from
        // the list of enabled inputs. Switching a port off always counts as a success and also
        // clears an earlier in-use mark.
        const auto enabledNames = enabledStandaloneInputs (deviceManager);
        const bool ok = ! enable || enabledNames.contains (name);
        markOpened (ok);

        if (! ok)
            roll.showBanner ("Could not open " + name,
                             "Another program holds that port - often a DAW or another standalone instrument. Close it there, then enable this port again.");

        settings.setMidiInputsChosen();
        // The processor and the panel both receive the list that was read back. After a failed
        // open, the refused port is therefore missing from both, and its row does not appear
        // enabled.
        processor.setWantedMidiInputs (enabledNames);
        dialog.enabledInputs = enabledNames;
        return;
    }

    settings.setMidiInputsChosen();
    const bool ok = processor.setMidiInputEnabled (name, enable);
    markOpened (ok);

    if (! ok)
        roll.showBanner ("Could not open " + name,
                         "Another program holds that port - usually your DAW. Free it there, then enable it here again.");

    // The panel takes the processor's list instead of assuming that the request went through.
    dialog.enabledInputs = processor.getWantedMidiInputs();
}

void NorvalentoAudioProcessorEditor::chooseMidiOutput (const juce::String& name)
{
    // The reverse of the guard in toggleMidiInput: together they refuse a loop whichever side is
    // chosen first. An empty name skips the test, because it names no port that could also be an
    // input.
    if (name.isNotEmpty() && processor.getWantedMidiInputs().contains (name))
    {
        roll.showBanner ("That port is already a MIDI INPUT",
                         "Sending to a port we also listen on would loop our own MIDI back into itself. Turn it off as an input first.");
        return;
    }

    // The bridge closes the current port first: a failed open leaves none open.
    const bool ok = processor.openMidiOutput (name);

    if (routingDialog != nullptr)
    {
        routingDialog->outputOpenFailed = ! ok;
        // After a failure no port is open, so the panel shows an empty name together with the
        // failure flag, not the port that was asked for.
        routingDialog->outputName = ok ? name : juce::String();
    }

    if (! ok)
        roll.showBanner ("Could not open " + name, "Another program may hold that port. Free it and try again.");
    else if (name.isNotEmpty())
        roll.showBanner ("MIDI out: " + name,
                         "MPE goes straight to the port, around the host. Thin it below if the receiver chokes on dense data.");
}

// Copies every setting from the panel to the processor, whichever one changed. The values are
// exchanged one by one, so a reader on another thread can see some new values beside old ones for
// a moment.
void NorvalentoAudioProcessorEditor::applyMidiSettings()
{
    if (routingDialog == nullptr)
        return;

    const auto& dialog = *routingDialog;
    processor.midiOutputEnabled.exchange (dialog.midiOutputEnabled);
    processor.internalAudioEnabled.exchange (dialog.internalAudioEnabled);
    processor.mpePitchBendRange.exchange (dialog.mpePitchBendRange);
    processor.mpeManagerBendRange.exchange (dialog.mpeManagerBendRange);
    processor.mpeWheelEnabled.exchange (dialog.mpeWheelEnabled);

    // A hosted synth is told of a mode change by an MPE Configuration Message on its next block.
    applyMidiOutputMode (processor, dialog.midiOutputMode);
    // The pill reads the mode back from the processor, so this has to follow applyMidiOutputMode;
    // before it, the pill would show the previous mode.
    outputModePill.pitchWheelMode = processor.isMonoBendOutput();

    processor.monoBendRange.exchange (dialog.monoBendRange);
    resized();
    repaint();
}

void NorvalentoAudioProcessorEditor::closeMidiSettings()
{
    if (routingDialog != nullptr)
    {
        repaint();
        // The close request comes from the panel's own callback. Destroying the panel at once
        // would delete the object whose code is still running, so the deletion is put off.
        removeChildAndDeleteAsync (routingDialog, roll.postAsync);
    }

    // Undoes the hiding done by showMidiSettings, but only on the synth page; over the roll the
    // plug-in window stays away.
    if (currentPage == 1)
        hostedPage.restoreFloatingEditor();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::refreshMidiSettingsPorts()
{
    // The panel calls this through onRefresh as well as on opening, so it has to cope with
    // repeated calls.
    if (routingDialog == nullptr)
        return;

    auto& dialog = *routingDialog;
    auto& ports = midiPorts();
    const auto holder = isStandalone() ? findStandalonePluginHolder() : std::nullopt;
    auto* deviceManager = holder.has_value() ? holder->deviceManager : nullptr;

    // 1.-2.
    const auto names = namesOf (ports.getInputDevices());

    // The scrolling and the flash happen only when the list of names differs from the last
    // refresh. Otherwise each refresh would restart the flash and pull the list away from where
    // the user scrolled it.
    if (names != dialog.inputNames)
    {
        const auto before = dialog.inputNames;
        dialog.inputNames = names;

        for (int i = 0; i < names.size(); ++i)
        {
            if (before.contains (names[i]))
                continue;

            // Only the first new device flashes, scrolled into view.
            auto offset = dialog.scrollOffset;

            // Moves the list no further than needed to show row i. With V visible rows and offset
            // 0, a new device at index V lies just below the view and gives V - (V - 1) = 1, so
            // the list moves by one row.
            if (i > offset + RoutingDialog::kMaxVisibleInputs - 1)
                offset = i - (RoutingDialog::kMaxVisibleInputs - 1);
            else if (i < offset)
                offset = i;

            // The inner jmax keeps the upper limit at 0 when all the rows fit. Without it a short
            // list would give a negative limit, below the lower one.
            dialog.scrollOffset = juce::jlimit (0, juce::jmax (0, names.size() - RoutingDialog::kMaxVisibleInputs), offset);
            dialog.flashRow = i;
            dialog.flashStartMs = dialog.nowMs();
            dialog.repaint();
            break;
        }

        processor.hardwareMidiIn.setTrackedMidiInputNames (names);
    }

    // 3.-4.
    dialog.outputNames = namesOf (ports.getOutputDevices());
    dialog.outputName = processor.getMidiOutputName();
    dialog.outputRate = processor.midiOutRate.load();
    dialog.passthrough = processor.midiBridge.passthrough.load();

    // 5. The warning shows once the bridge filtered a new echo, and stays while the panel is open.
    const int echoes = processor.midiBridge.duplicatesSkipped.load();
    // The last count seen lives in the processor, so it outlasts the panel, and echoes already
    // reported do not raise the warning in a new one. If 3 were seen and the count is 5, the
    // warning turns on and 5 is stored; at the next refresh the counts match and the warning holds
    // itself on.
    int& seen = processor.midiSettingsEchoesSeen;
    dialog.echoBlocked = echoes != seen || (echoes > 0 && dialog.echoBlocked);
    seen = echoes;

    // 6.
    dialog.noteIdleMs.clearQuick();
    // Both idle lists are emptied and refilled in the order of names, so index i in either belongs
    // to row i of the inputs.
    dialog.signalIdleMs.clearQuick();

    for (const auto& name : names)
    {
        dialog.noteIdleMs.add (processor.getMidiInputIdleMs (name, HardwareMidiInput::ActivityTable::channelMessages));
        dialog.signalIdleMs.add (processor.getMidiInputIdleMs (name, HardwareMidiInput::ActivityTable::anyMessages));
    }

    // 7.-8. In the standalone application the wanted inputs follow the device manager.
    dialog.enabledInputs = processor.getWantedMidiInputs();

    if (deviceManager != nullptr)
    {
        dialog.enabledInputs = enabledStandaloneInputs (*deviceManager);
        // Changes made elsewhere, such as in the audio settings dialog, reach the processor's
        // wanted list here. chooseMidiOutput tests that list for loops, so a stale one would let a
        // clash through.
        processor.setWantedMidiInputs (dialog.enabledInputs);
    }

    // 9.-10.
    dialog.hostSuspended = processor.isAudioStalledForMidiInput();
    dialog.hostInputMuted = processor.midiInIgnoreHost.load();
    dialog.showHostInputRow = ! isStandalone();
}
