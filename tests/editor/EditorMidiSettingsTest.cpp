#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/FakePluginInstance.h"
#include "support/HostedInstances.h"

namespace
{
/** An editor over fake MIDI ports with its MIDI Settings panel open and painted once (the panel
    records its hit areas while painting). */
struct OpenMidiSettings
{
    OpenMidiSettings()
    {
        rig.midiPorts.inputNames = { "Keys", "Loop", "Held" };
        rig.midiPorts.outputNames = { "Loop", "Synth Out" };
        rig.midiPorts.refusedNames = { "Held" };
        rig.open().setSize (1000, 760);
        editor().outputModePill.onClick();
    }

    NorvalentoAudioProcessorEditor& editor() { return *rig.editor; }
    RoutingDialog& dialog() { return *editor().routingDialog; }
    juce::String banner() const { return rig.editor->roll.notices.bannerLine1; }

    void paintDialog()
    {
        juce::Image image (juce::Image::ARGB, dialog().getWidth(), dialog().getHeight(), true);
        juce::Graphics g (image);
        dialog().paintEntireComponent (g, true);
    }

    nvtest::EditorTestRig rig;
};
} // namespace

TEST (EditorMidiSettings, TheOutputModePillOpensOnePanelOverTheWindowAndEachWayOutClosesIt)
{
    OpenMidiSettings open;
    auto& editor = open.editor();
    ASSERT_NE (editor.routingDialog, nullptr);
    auto* first = editor.routingDialog.get();
    EXPECT_EQ (first->getParentComponent(), &editor);
    EXPECT_EQ (first->getBounds(), editor.getLocalBounds());
    EXPECT_GT (editor.getIndexOfChildComponent (first), editor.getIndexOfChildComponent (&editor.roll));
    EXPECT_TRUE (first->isVisible());

    // A second request reuses the open panel; a resize keeps it over the whole window.
    editor.showMidiSettings();
    EXPECT_EQ (editor.routingDialog.get(), first);
    editor.setSize (1100, 800);
    EXPECT_EQ (first->getBounds(), editor.getLocalBounds());

    using Close = std::function<void (OpenMidiSettings&)>;
    const std::vector<std::pair<const char*, Close>> waysOut {
        { "Escape", [] (OpenMidiSettings& o) { o.dialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "Done", [] (OpenMidiSettings& o) { nvtest::ToolbarMouse::press (o.dialog(), o.dialog().getHitAreas().done.getCentre()); } },
        { "close button", [] (OpenMidiSettings& o) { nvtest::ToolbarMouse::press (o.dialog(), o.dialog().getHitAreas().close.getCentre()); } },
        { "click outside", [] (OpenMidiSettings& o) { nvtest::ToolbarMouse::press (o.dialog(), { 4.0f, 4.0f }); } },
    };

    for (const auto& [name, close] : waysOut)
    {
        editor.showMidiSettings();
        open.paintDialog();
        juce::Component::SafePointer<RoutingDialog> panel (editor.routingDialog.get());
        close (open);
        EXPECT_EQ (editor.routingDialog, nullptr) << name;
        EXPECT_EQ (panel->getParentComponent(), nullptr) << name;
        open.rig.runScheduled();
        EXPECT_EQ (panel.getComponent(), nullptr) << name << ": deleted on a later turn";
    }
}

TEST (EditorMidiSettings, TheRefreshFollowsThePortsAndFlashesTheFirstNewDevice)
{
    OpenMidiSettings open;
    auto& dialog = open.dialog();
    auto& ports = open.rig.midiPorts;

    // The opening refresh: every name is new, so the first flashes; a plug-in shows the DAW row.
    EXPECT_EQ (dialog.inputNames, juce::StringArray ({ "Keys", "Loop", "Held" }));
    EXPECT_EQ (dialog.outputNames, juce::StringArray ({ "Loop", "Synth Out" }));
    EXPECT_EQ (dialog.flashRow, 0);
    EXPECT_TRUE (dialog.showHostInputRow);

    ports.inputNames = { "Keys", "Loop", "Held", "D", "E", "F" };
    open.editor().refreshMidiSettingsPorts();
    EXPECT_EQ (dialog.flashRow, 3);
    EXPECT_EQ (dialog.scrollOffset, 0);

    ports.inputNames.add ("Plugged In");
    const auto before = dialog.flashStartMs;
    open.editor().refreshMidiSettingsPorts();
    EXPECT_EQ (dialog.flashRow, 6);
    EXPECT_EQ (dialog.scrollOffset, 3);
    EXPECT_GE (dialog.flashStartMs, before);

    // A vanished device leaves the lists; the same list again changes nothing.
    ports.inputNames = { "Keys", "Plugged In" };
    open.editor().refreshMidiSettingsPorts();
    EXPECT_EQ (dialog.inputNames.size(), 2);
    open.paintDialog();
    EXPECT_EQ (dialog.scrollOffset, 0); // the list is scrolled back within the fewer rows
    dialog.flashRow = -1;
    open.editor().refreshMidiSettingsPorts();
    EXPECT_EQ (dialog.flashRow, -1);

    // Activity comes from the processor's tables once the input is open and plays.
    dialog.onInputToggled ("Keys", true);
    ASSERT_TRUE (ports.play ("Keys", juce::MidiMessage::noteOn (1, 60, 0.8f)));
    open.editor().refreshMidiSettingsPorts();
    EXPECT_EQ (dialog.enabledInputs, juce::StringArray ("Keys"));
    EXPECT_GE (dialog.noteIdleMs[0], 0);
    EXPECT_EQ (dialog.noteIdleMs[1], -1);
    EXPECT_TRUE (Settings::get().midiInputsChosen);
}

TEST (EditorMidiSettings, LoopGuardsAndPortsThatWillNotOpenChangeOnlyTheBanner)
{
    OpenMidiSettings open;
    auto& dialog = open.dialog();
    auto& processor = open.rig.processor;

    dialog.onOutputChosen ("Loop");
    EXPECT_EQ (processor.getMidiOutputName(), "Loop");
    EXPECT_EQ (dialog.outputName, "Loop");
    EXPECT_EQ (open.banner(), "MIDI out: Loop");

    // Our own output can't also be an input...
    dialog.onInputToggled ("Loop", true);
    EXPECT_EQ (open.banner(), "That port is our MIDI OUTPUT");
    EXPECT_FALSE (processor.getWantedMidiInputs().contains ("Loop"));

    // ... a port held elsewhere is marked and named ...
    dialog.onInputToggled ("Held", true);
    EXPECT_EQ (open.banner(), "Could not open Held");
    EXPECT_TRUE (dialog.inputsInUseElsewhere.contains ("Held"));
    EXPECT_EQ (dialog.inputStatusText (2), "in use elsewhere");
    open.rig.midiPorts.refusedNames.clear();
    dialog.onInputToggled ("Held", true);
    EXPECT_FALSE (dialog.inputsInUseElsewhere.contains ("Held"));

    // ... and an input can't become the output; the output stays.
    dialog.onInputToggled ("Keys", true);
    dialog.onOutputChosen ("Keys");
    EXPECT_EQ (open.banner(), "That port is already a MIDI INPUT");
    EXPECT_EQ (processor.getMidiOutputName(), "Loop");

    // A failed open leaves no output; "None - host only" closes without a notice.
    dialog.onOutputChosen ("Gone");
    EXPECT_EQ (open.banner(), "Could not open Gone");
    EXPECT_TRUE (dialog.outputOpenFailed);
    EXPECT_EQ (dialog.outputName, "");
    EXPECT_EQ (processor.getMidiOutputName(), "");
    dialog.onOutputChosen ("Synth Out");
    EXPECT_FALSE (dialog.outputOpenFailed);
    open.editor().roll.notices.bannerLine1 = {};
    dialog.onOutputChosen ({});
    EXPECT_EQ (open.banner(), "");
    EXPECT_EQ (processor.getMidiOutputName(), "");
}

TEST (EditorMidiSettings, SettingsReachTheProcessorAndTheEchoWarningWaitsForANewEcho)
{
    OpenMidiSettings open;
    auto& editor = open.editor();
    auto& processor = open.rig.processor;
    auto& dialog = open.dialog();
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (nvtest::insertInstance (processor.synthHost, std::make_unique<nvtest::FakePluginInstance> ("Synth"), "Synth",
                                         "/plugins/Synth.vst3"));
    processor.synthHost.pendingMpeMemberChannels = -1;

    // Through the panel's own controls: pitch-wheel mode tells the hosted synth to leave MPE.
    open.paintDialog();
    nvtest::ToolbarMouse::press (dialog, dialog.getHitAreas().modeCards[1].getCentre());
    EXPECT_EQ (processor.midiOutputMode.load(), 1);
    EXPECT_TRUE (editor.outputModePill.pitchWheelMode);
    EXPECT_EQ (processor.synthHost.pendingMpeMemberChannels.load(), 0);

    // A range alone sends nothing to the synth.
    processor.synthHost.pendingMpeMemberChannels = -1;
    open.paintDialog();
    nvtest::ToolbarMouse::press (dialog, dialog.getHitAreas().chipRows[0][3].getCentre());
    EXPECT_EQ (processor.monoBendRange.load(), 48);
    EXPECT_EQ (processor.synthHost.pendingMpeMemberChannels.load(), -1);

    dialog.midiOutputEnabled = false;
    dialog.internalAudioEnabled = false;
    dialog.mpeWheelEnabled = true;
    dialog.mpeManagerBendRange = 7;
    dialog.mpePitchBendRange = 24;
    dialog.onSettingsChanged();
    EXPECT_FALSE (processor.midiOutputEnabled.load());
    EXPECT_FALSE (processor.internalAudioEnabled.load());
    EXPECT_TRUE (processor.mpeWheelEnabled.load());
    EXPECT_EQ (processor.mpeManagerBendRange.load(), 7);
    EXPECT_EQ (processor.mpePitchBendRange.load(), 24);

    dialog.onOutputRateChanged (64);
    EXPECT_EQ (processor.midiOutRate.load(), 64);
    dialog.onPassthroughChanged (true);
    EXPECT_TRUE (processor.midiBridge.passthrough.load());
    EXPECT_EQ (open.banner(), "Passthrough on - watch for loops");
    dialog.hostInputMuted = true;
    dialog.onHostInputToggled();
    EXPECT_TRUE (processor.midiInIgnoreHost.load());

    // A panel opened later shows the copies the processor holds.
    dialog.onClose();
    editor.showMidiSettings();
    EXPECT_EQ (editor.routingDialog->midiOutputMode, 1);
    EXPECT_EQ (editor.routingDialog->monoBendRange, 48);
    EXPECT_TRUE (editor.routingDialog->hostInputMuted);
    EXPECT_EQ (editor.routingDialog->outputRate, 64);

    // The echo warning: shown after a new echo, kept while open, not shown again for the same count.
    editor.refreshMidiSettingsPorts();
    EXPECT_FALSE (editor.routingDialog->echoBlocked);
    processor.midiBridge.duplicatesSkipped = processor.midiBridge.duplicatesSkipped.load() + 1;
    editor.refreshMidiSettingsPorts();
    EXPECT_TRUE (editor.routingDialog->echoBlocked);
    editor.refreshMidiSettingsPorts();
    EXPECT_TRUE (editor.routingDialog->echoBlocked);
    editor.routingDialog->onClose();
    editor.showMidiSettings();
    EXPECT_FALSE (editor.routingDialog->echoBlocked);

    processor.releaseResources();
}

TEST (EditorMidiSettings, TheStandaloneApplicationHasNoDawInputRow)
{
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    editor.setSize (1000, 760);
    editor.showMidiSettings();
    ASSERT_NE (editor.routingDialog, nullptr);
    EXPECT_FALSE (editor.routingDialog->showHostInputRow);

    juce::Image image (juce::Image::ARGB, 1000, 760, true);
    juce::Graphics g (image);
    editor.routingDialog->paintEntireComponent (g, true);
    EXPECT_TRUE (editor.routingDialog->getHitAreas().switchRows[2].isEmpty());
    EXPECT_FALSE (editor.routingDialog->getHitAreas().switchRows[3].isEmpty());
}

TEST (EditorMidiSettings, EachInstanceWarnsOfItsOwnEchoesOnlyOnce)
{
    OpenMidiSettings first, second;

    // Both panels settle on their instance's count, then one instance's bridge filters an echo.
    for (auto* open : { &first, &second })
        open->editor().refreshMidiSettingsPorts();

    auto& echoes = first.rig.processor.midiBridge.duplicatesSkipped;
    echoes = echoes.load() + 1;

    for (int refresh = 0; refresh < 3; ++refresh)
    {
        first.editor().refreshMidiSettingsPorts();
        second.editor().refreshMidiSettingsPorts();
        EXPECT_TRUE (first.dialog().echoBlocked) << "refresh " << refresh;
        EXPECT_FALSE (second.dialog().echoBlocked) << "the other instance saw no echo, refresh " << refresh;
    }

    // Reopened, the first panel does not warn again for the echo it already showed.
    first.dialog().onClose();
    first.editor().showMidiSettings();
    EXPECT_FALSE (first.editor().routingDialog->echoBlocked);
    EXPECT_FALSE (second.dialog().echoBlocked);
}
