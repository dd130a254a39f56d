/*
 * Works in two separately gated halves, each skipped when its environment variable or settings
 * file is absent. The first lays out an editor and prints the points to press, all converted to
 * the editor's own coordinates. The second decodes the state saved on quit down to the hosted
 * plug-in's name, then searches the load log for the steps of a completed load.
 */
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"

#include <gtest/gtest.h>

// The synth choice's end-to-end run (tests/app/standalone_synth_choice_e2e.sh): where it presses
// in a standalone editor of the app's size, and its check of what the app left on quit.

namespace
{
// An unset variable reads as an empty string, which the first test takes as its cue to skip.
juce::String choiceRunEnvironment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}
} // namespace

TEST (StandaloneSynthChoiceRun, PrintsWhereItPresses)
{
    if (choiceRunEnvironment ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by standalone_synth_choice_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    editor.showPage (1);
    auto& page = editor.hostedPage;
    const auto pane = computeMpeCompatPaneLayout (editor.getLocalBounds(), Settings::get().getUiScale());
    // Built only for its geometry: given the page's bounds, it yields the confirm button's centre
    // in page coordinates, which are mapped to the editor below.
    ConfirmDialog question ("Deep Scan?", "", "Scan", false, "Cancel");
    question.setBounds (page.getLocalBounds());

    nvtest::printRunPoints ({ editor.getLocalPoint (&editor.synthTab, editor.synthTab.getLocalBounds().getCentre()),
                              pane.button.getCentre().roundToInt(),
                              editor.getLocalPoint (&page, page.browseButton.getBounds().getCentre()),
                              editor.getLocalPoint (&page, question.getConfirmButtonBounds().getCentre().roundToInt()) });
}

TEST (StandaloneSynthChoiceRun, TheChosenSynthWasSavedAndLogged)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_synth_choice_e2e.sh";

    const auto state = nvtest::savedPluginState();
    // Gives null for an empty block, so the assertion must come before root is dereferenced.
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (root, nullptr) << "no state saved on quit";
    const auto* hosted = root->getChildByName ("HostedPlugin");
    ASSERT_NE (hosted, nullptr) << "the state saved on quit holds no synth";
    ASSERT_NE (hosted->getChildByName ("PLUGIN"), nullptr);
    EXPECT_EQ (hosted->getChildByName ("PLUGIN")->getStringAttribute ("name"), "FixSynth");

    const auto log = juce::File (choiceRunEnvironment ("NV_E2E_LOAD_LOG")).loadFileAsString();
    // Entries ending in an open bracket or a colon leave the varying rest of the line unchecked.
    // Each is looked up on its own, so their order in the log is not tested.
    const char* const steps[] = { "[0] Load-from-file requested: ", "  [8b] callAsync callback entered (success=true)",
                                  "  [9] createHostedEditor()...", "  [10] createHostedEditor() returned OK (",
                                  "  [12] setEditor() complete" };

    for (const auto* step : steps)
        EXPECT_TRUE (log.contains (step)) << step << "\n" << log;

    // The dash is three UTF-8 bytes, hence the explicit CharPointer_UTF8: a plain char literal
    // given to juce::String must be ASCII.
    EXPECT_TRUE (log.contains (juce::String (juce::CharPointer_UTF8 ("  [11] setEditor() \xe2\x80\x94 hosting mode: FixSynth")))) << log;
    // An empty log would pass this check alone; the step checks above rule that out.
    EXPECT_FALSE (log.contains ("[FAIL]")) << log;
}
