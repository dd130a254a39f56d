#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

// The mixer's end-to-end run (tests/app/standalone_fx_mixer_e2e.sh): where it presses in a
// standalone editor of the app's size, and its check: the state saved on quit holds the effect
// it loaded in the first slot with the mix it dragged, and the delay it added from the picker while
// the first one's editor was docked in the second.

TEST (StandaloneFxMixerRun, PrintsWhereItPresses)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_fx_mixer_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    editor.showPage (1);
    editor.setMixerPanelOpen (true);
    auto& panel = editor.mixerPanel;
    panel.updateLayout();
    const auto inEditor = [&editor, &panel] (juce::Point<float> p) { return editor.getLocalPoint (&panel, p.roundToInt()); };

    const auto firstRow = inEditor (panel.slotRowRects[0].getCentre());
    const auto firstKnob = inEditor (panel.slotKnobRects[0].getCentre());
    const auto close = inEditor (panel.closeRect.getCentre());

    // The second row shows once the first holds an effect.
    editor.processor.fxChain.installSlotInstance (0, std::make_unique<nvtest::FakePluginInstance>(), "/fake", {});
    panel.updateLayout();
    const auto secondRow = inEditor (panel.slotRowRects[1].getCentre());
    editor.processor.fxChain.unloadSlot (0);

    nvtest::printRunPoints ({ editor.getLocalPoint (&editor.mixerButton, editor.mixerButton.getLocalBounds().getCentre()),
                              firstRow, firstKnob, close, secondRow });
}

namespace
{
/** The saved state's "Slot" of that index, null when there is none. */
const juce::XmlElement* savedSlot (const juce::XmlElement& root, int index)
{
    if (const auto* chain = root.getChildByName ("FxChain"))
        for (const auto* slot : chain->getChildWithTagNameIterator ("Slot"))
            if (slot->getIntAttribute ("index", -1) == index)
                return slot;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> savedRoot()
{
    const auto state = nvtest::savedPluginState();
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
}
} // namespace

TEST (StandaloneFxMixerRun, SavedTheEffectWithItsMix)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_fx_mixer_e2e.sh";

    const auto root = savedRoot();
    ASSERT_NE (root, nullptr);
    const auto* first = savedSlot (*root, 0);
    ASSERT_NE (first, nullptr) << "the saved state holds no effect in the first slot";
    EXPECT_EQ (first->getStringAttribute ("name"), "ZaMaximX2");
    EXPECT_TRUE (first->getStringAttribute ("file").endsWith ("ZaMaximX2.vst3"));
    // Dragged 65 px down from fully wet: about half.
    EXPECT_NEAR (first->getDoubleAttribute ("mix"), 0.5, 0.1);
}

TEST (StandaloneFxMixerRun, SavedTheDelayAddedWhileAnEditorWasDocked)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_fx_mixer_e2e.sh";

    const auto root = savedRoot();
    ASSERT_NE (root, nullptr);
    const auto* second = savedSlot (*root, 1);
    ASSERT_NE (second, nullptr) << "the picker's \"delay\" never filled the second slot";
    EXPECT_EQ (second->getStringAttribute ("name"), "ZamDelay");

    // The keys went to the picker's search, not to the roll: no tool changed, no note appeared.
    const auto* notes = root->getChildByName ("Notes");
    EXPECT_TRUE (notes == nullptr || notes->getNumChildElements() == 0);
}
