#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/HostedInstances.h"

#include <gtest/gtest.h>

// Learn's end-to-end run (tests/app/standalone_param_learn_e2e.sh): the sketch it opens, holding
// FixSynth and a proxy 0 mapped elsewhere; where it presses the synth tab and Learn, and where
// FixSynth's own editor sits on the synth page; and its check: the state the app saved on quit
// maps proxy 0 to FixSynth's "Cutoff".

namespace
{
juce::String learnRunVariable (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

/** The "ParamMappings" entry of proxy 0 in a saved processor state, or null. */
std::unique_ptr<juce::XmlElement> firstProxyOf (const juce::MemoryBlock& state)
{
    auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));

    if (root == nullptr)
        return {};

    if (auto* mappings = root->getChildByName ("ParamMappings"))
        for (auto* slot : mappings->getChildIterator())
            if (slot->getIntAttribute ("index", -1) == 0)
                return std::make_unique<juce::XmlElement> (*slot);

    return {};
}
} // namespace

TEST (StandaloneParamLearnRun, WritesTheSketch)
{
    const juce::File sketch (learnRunVariable ("NV_E2E_WRITE_LEARN_SKETCH"));
    if (sketch == juce::File())
        GTEST_SKIP() << "asked by standalone_param_learn_e2e.sh";

    ASSERT_FALSE (nvtest::fixSynthBundle().isEmpty()) << "this build makes no fixture bundles";
    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    rig.processor.synthHost.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (nvtest::insertBundle (rig.processor.synthHost, nvtest::fixSynthBundle()));

    // Proxy 0 starts on another target, so only Learn can point it at the synth's Cutoff.
    rig.processor.setParameterMapping (0, 7, "Elsewhere", -1);

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    ASSERT_NE (firstProxyOf (state), nullptr);
    ASSERT_TRUE (sketch.replaceWithData (state.getData(), state.getSize()));
}

TEST (StandaloneParamLearnRun, PrintsWhereItPresses)
{
    if (learnRunVariable ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by standalone_param_learn_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    rig.processor.synthHost.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (nvtest::insertBundle (rig.processor.synthHost, nvtest::fixSynthBundle()));
    editor.showPage (1);

    auto& strip = editor.paramStrip;
    const auto learn = editor.getLocalArea (&strip, strip.learnButton.getBounds()).getCentre();
    juce::Rectangle<int> view;

    if (auto* hosted = editor.hostedPage.getHostedEditorView())
        view = editor.getLocalArea (hosted->getParentComponent(), hosted->getBounds());

    nvtest::printRunPoints ({ editor.getLocalPoint (&editor.synthTab, editor.synthTab.getLocalBounds().getCentre()),
                              learn, view.getPosition(), { view.getWidth(), view.getHeight() } });
}

TEST (StandaloneParamLearnRun, SavedCutoffOnTheFirstProxy)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_param_learn_e2e.sh";

    const auto proxy = firstProxyOf (nvtest::savedPluginState());
    ASSERT_NE (proxy, nullptr) << "the state saved on quit maps no proxy 0";
    EXPECT_EQ (proxy->getStringAttribute ("name"), "Cutoff");
    EXPECT_EQ (proxy->getIntAttribute ("fxSlot"), -1);
    EXPECT_NE (proxy->getIntAttribute ("hostedParam"), 7);
}
