#include "app/ChooserNameBox.h"
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/HostedInstances.h"
#include "ui/foundation/SketchOpenDialog.h"

#include <gtest/gtest.h>

// The hosted synth's end-to-end run (tests/app/standalone_hosted_synth_e2e.sh): the sketch it
// opens, holding FixSynth; where it presses the File button and the "Everything" row in a window
// of the app's size; and its check: the state the app saved on quit holds the sketch's synth, its
// "PluginState" byte for byte, and the app's load log says the synth was created and inserted.

namespace
{
juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

/** The "HostedPlugin" element of a saved processor state, or null. */
std::unique_ptr<juce::XmlElement> hostedPluginOf (const juce::MemoryBlock& state)
{
    auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));

    if (root == nullptr)
        return {};

    if (auto* hosted = root->getChildByName ("HostedPlugin"))
        return std::make_unique<juce::XmlElement> (*hosted);

    return {};
}
} // namespace

TEST (StandaloneHostedSynthRun, WritesTheSketch)
{
    const juce::File sketch (environment ("NV_E2E_WRITE_SKETCH"));
    if (sketch == juce::File())
        GTEST_SKIP() << "asked by standalone_hosted_synth_e2e.sh";

    ASSERT_FALSE (nvtest::fixSynthBundle().isEmpty()) << "this build makes no fixture bundles";
    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    rig.processor.synthHost.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (nvtest::insertBundle (rig.processor.synthHost, nvtest::fixSynthBundle()));

    if (auto* cutoff = nvtest::findParameterNamed (*rig.processor.synthHost.getHostedInstance(), "Cutoff"))
        cutoff->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    const auto hosted = hostedPluginOf (state);
    ASSERT_NE (hosted, nullptr);
    ASSERT_NE (hosted->getChildByName ("PluginState"), nullptr);
    ASSERT_TRUE (sketch.replaceWithData (state.getData(), state.getSize()));
}

TEST (StandaloneHostedSynthRun, PrintsWhereItPresses)
{
    if (environment ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by standalone_hosted_synth_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();

    // The question covers the whole window, as the editor shows it.
    SketchOpenDialog question ("sketch");
    question.setBounds (editor.getLocalBounds());

    // The framework's own open dialog, as File > Open makes it: its "file:" box.
    const auto fileBox = nvtest::chooserNameBox (FileChooserModes::openFile, "Open Sketch").getCentre();
    ASSERT_NE (fileBox, juce::Point<int>()) << "the dialog has no file name box";

    nvtest::printRunPoints ({ editor.fileButton.getBounds().getCentre(),
                              question.getRowBounds (0).getCentre().roundToInt(), fileBox });
}

TEST (StandaloneHostedSynthRun, SavedTheSketchsSynthOnQuit)
{
    const juce::File sketch (environment ("NV_E2E_SKETCH"));
    if (sketch == juce::File() || nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_hosted_synth_e2e.sh";

    juce::MemoryBlock sketchBytes;
    ASSERT_TRUE (sketch.loadFileAsData (sketchBytes));
    const auto opened = hostedPluginOf (sketchBytes);
    const auto saved = hostedPluginOf (nvtest::savedPluginState());
    ASSERT_NE (opened, nullptr);
    ASSERT_NE (saved, nullptr) << "the state saved on quit holds no synth";

    ASSERT_NE (saved->getChildByName ("PluginState"), nullptr);
    EXPECT_EQ (saved->getChildByName ("PluginState")->getAllSubText(), opened->getChildByName ("PluginState")->getAllSubText());
    EXPECT_EQ (saved->getStringAttribute ("filePath"), nvtest::fixSynthBundle());
    ASSERT_NE (saved->getChildByName ("PLUGIN"), nullptr);
    EXPECT_EQ (saved->getChildByName ("PLUGIN")->getStringAttribute ("name"), "FixSynth");

    // A restore that failed would write the sketch's element back unchanged too: the app's own
    // load log tells that the synth was made and put in place.
    const auto log = juce::File (environment ("NV_E2E_LOAD_LOG")).loadFileAsString();
    EXPECT_TRUE (log.contains ("========== Loading plugin: 'FixSynth' ==========")) << log;
    EXPECT_TRUE (log.contains ("  [1] Plugin instance created OK")) << log;
    EXPECT_TRUE (log.contains ("  [8c] Success callback returned OK")) << log;
    EXPECT_FALSE (log.contains ("[FAIL]")) << log;
}
