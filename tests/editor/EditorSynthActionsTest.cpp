/*
 * Drives the editor's synth-switching actions through its own methods and the callbacks of its
 * strip, pages and dialogs, then checks that the processor's flags, the visible page, the tab
 * label and the strip's text agree. Two pieces of state run side by side: useBuiltInSynth and
 * useSamplerMode say which instrument plays, while builtInShell.pageShown and hostedPage say what
 * is seen. Choosing an instrument changes both, and closing the shell changes only the view. Each
 * test starts from openActionsEditor, so that calls scheduled while opening are done before its
 * first action.
 */
#include "editor/EditorTestRig.h"

#include "support/ComponentSnapshot.h"

namespace
{
using nvtest::EditorTestRig;

// The rig only stores what the editor schedules, so those calls are run here once and cannot
// change the pages halfway through a test. Windows are kept off the desktop before that, because
// several tests pop a panel out.
NorvalentoAudioProcessorEditor& openActionsEditor (EditorTestRig& rig)
{
    auto& editor = rig.open();
    editor.hostedPage.placeWindowsOnDesktop = false;
    rig.runScheduled();
    return editor;
}
} // namespace

TEST (EditorSynthActions, SwitchSynthAsksAndCancelChangesNothing)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);
    editor.chooseBuiltInSynth();

    // The strip's callback is called as a click would call it. The question stays open as
    // confirmDialog until its onResult gets the answer, so the test can read the dialog in
    // between.
    editor.paramStrip.onNewSynth();
    ASSERT_NE (editor.confirmDialog, nullptr);
    EXPECT_EQ (editor.confirmDialog->getTitle(), "Switch Synth?");
    EXPECT_EQ (editor.confirmDialog->getMessage(), "Your current synth settings will be lost.");
    EXPECT_EQ (editor.confirmDialog->getConfirmText(), "Switch");
    EXPECT_EQ (editor.confirmDialog->getCancelText(), "Cancel");
    EXPECT_TRUE (editor.confirmDialog->isDestructive());
    EXPECT_EQ (editor.confirmDialog->getBounds(), editor.getLocalBounds());

    // The answer also removes the dialog, so confirmDialog must not be used after this call. With
    // false, both the instrument and the page have to stay as they were.
    editor.confirmDialog->onResult (false);
    EXPECT_EQ (editor.confirmDialog, nullptr);
    EXPECT_TRUE (rig.processor.useBuiltInSynth.load());
    EXPECT_TRUE (editor.builtInShell.pageShown);
}

TEST (EditorSynthActions, SwitchWithTheBuiltInPanelDetachedDocksAndEmptiesTheInstrument)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);
    editor.chooseBuiltInSynth();
    editor.selectBuiltInPage (true);
    editor.toggleSynthDetached();
    ASSERT_NE (editor.detachedSynthWindow, nullptr);

    // The answer is passed straight to applySwitchSynth instead of through the dialog's onResult.
    // The panel is still in its own window at this point, and the switch has to dock it as well as
    // drop the instrument.
    editor.askSwitchSynth();
    editor.applySwitchSynth (true);
    EXPECT_EQ (editor.detachedSynthWindow, nullptr);
    EXPECT_FALSE (editor.builtInShell.isDetached());
    // With both flags false and no plug-in loaded there is nothing to play, so the page falls back
    // to the browser and the strip shows an empty name and tier 0.
    EXPECT_FALSE (rig.processor.useBuiltInSynth.load());
    EXPECT_FALSE (rig.processor.useSamplerMode.load());
    EXPECT_FALSE (editor.builtInShell.pageShown);
    EXPECT_TRUE (editor.hostedPage.isVisible());
    EXPECT_TRUE (editor.hostedPage.isBrowserVisible());
    EXPECT_EQ (editor.synthTab.getLabelText(), "Synth");
    EXPECT_EQ (editor.paramStrip.getSynthName(), "");
    EXPECT_EQ (editor.paramStrip.getSynthTier(), 0);
}

TEST (EditorSynthActions, BuiltInChoicesAndTheirTabs)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);
    // Cleared first, so that the flag checked below can only have been set by the callback.
    rig.processor.useBuiltInSynth = false;

    // The browser's sampler entry starts the synth page of the shell.
    editor.hostedPage.onLoadBuiltInSampler();
    EXPECT_TRUE (rig.processor.useBuiltInSynth.load());
    EXPECT_FALSE (rig.processor.useSamplerMode.load());
    EXPECT_TRUE (editor.builtInShell.pageShown);
    EXPECT_FALSE (editor.builtInShell.isShowingSampler());
    EXPECT_FALSE (editor.hostedPage.isVisible());
    EXPECT_EQ (editor.synthTab.getLabelText(), "Piano Roll");
    EXPECT_EQ (editor.paramStrip.getSynthName(), "Norvalento Synth");
    EXPECT_EQ (editor.paramStrip.getSynthNote(), "Fully MPE compatible out of the box");

    // One call has to move three things together: the processor's mode, the page inside the shell
    // and the name on the strip.
    editor.selectBuiltInPage (true);
    EXPECT_TRUE (rig.processor.useSamplerMode.load());
    EXPECT_TRUE (editor.builtInShell.isShowingSampler());
    EXPECT_EQ (editor.paramStrip.getSynthName(), "Norvalento Sampler");

    // Detach on the sampler page pops the built-in panel out, not the synth page; again docks it.
    editor.toggleSynthDetached();
    EXPECT_NE (editor.detachedSynthWindow, nullptr);
    EXPECT_FALSE (editor.hostedPage.isDetached());
    editor.toggleSynthDetached();
    EXPECT_EQ (editor.detachedSynthWindow, nullptr);

    // Closing the shell only changes the view: the sampler keeps playing.
    editor.closeBuiltInShell();
    EXPECT_FALSE (editor.builtInShell.pageShown);
    EXPECT_TRUE (editor.hostedPage.isVisible());
    EXPECT_TRUE (rig.processor.useSamplerMode.load());
}

TEST (EditorSynthActions, ThePagePillsAndTheShellButtonsReachTheEditor)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);
    editor.chooseBuiltInSynth();
    auto& shell = editor.builtInShell;

    // The SAMPLER and SYNTH pills of the two pages switch the instrument and the page.
    ASSERT_NE (shell.getSynthPanel().onShowSampler, nullptr);
    // Callbacks are asserted before they are called, since a failed ASSERT leaves the test instead
    // of calling an empty function.
    shell.getSynthPanel().onShowSampler();
    EXPECT_TRUE (rig.processor.useSamplerMode.load());
    EXPECT_TRUE (shell.isShowingSampler());
    EXPECT_EQ (editor.paramStrip.getSynthName(), "Norvalento Sampler");
    ASSERT_NE (shell.getSamplerPanel().onShowSynth, nullptr);
    shell.getSamplerPanel().onShowSynth();
    EXPECT_FALSE (rig.processor.useSamplerMode.load());
    EXPECT_FALSE (shell.isShowingSampler());

    // Pop-out, Re-dock and close.
    ASSERT_NE (shell.onDetach, nullptr);
    shell.onDetach();
    EXPECT_NE (editor.detachedSynthWindow, nullptr);
    EXPECT_TRUE (shell.isDetached());
    ASSERT_NE (shell.onRedock, nullptr);
    shell.onRedock();
    EXPECT_EQ (editor.detachedSynthWindow, nullptr);
    EXPECT_FALSE (shell.isDetached());
    // Checks only that the callback is connected and can run while the shell is docked; nothing is
    // compared afterwards.
    ASSERT_NE (shell.onSpaceModeChanged, nullptr);
    shell.onSpaceModeChanged();

    ASSERT_NE (shell.onClose, nullptr);
    shell.onClose();
    EXPECT_FALSE (shell.pageShown);
    EXPECT_FALSE (shell.isVisible());
    EXPECT_TRUE (editor.hostedPage.isVisible());
    EXPECT_TRUE (rig.processor.useBuiltInSynth.load()) << "closing only changes the view";
}

TEST (EditorSynthActions, SynthMenuItemsAct)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);
    // This mapping is the probe for the whole test: choosing the sampler has to leave it alone,
    // and choosing the synth has to replace it.
    rig.processor.setParameterMapping (7, 2, "Drive", 0);

    editor.handleSynthMenuResult (SynthMenuIds::builtInSampler);
    EXPECT_TRUE (rig.processor.useBuiltInSynth.load());
    EXPECT_TRUE (rig.processor.useSamplerMode.load());
    EXPECT_EQ (editor.synthTab.getLabelText(), "Piano Roll");
    EXPECT_TRUE (rig.processor.getMappedParameter (7)->isMapped()) << "the sampler keeps the mappings";
    // The menu's input is gathered anew from the current state, so it has to report the sampler
    // right after the choice.
    auto in = editor.makeSynthMenuInput();
    EXPECT_TRUE (in.useSamplerMode);

    EXPECT_TRUE (editor.builtInShell.pageShown);
    EXPECT_TRUE (editor.builtInShell.isShowingSampler());
    EXPECT_FALSE (editor.hostedPage.isVisible());

    editor.handleSynthMenuResult (SynthMenuIds::builtInSynth);
    EXPECT_FALSE (rig.processor.useSamplerMode.load());
    EXPECT_TRUE (editor.builtInShell.pageShown);
    EXPECT_TRUE (editor.builtInShell.isVisible());
    EXPECT_FALSE (editor.builtInShell.isShowingSampler());
    EXPECT_FALSE (editor.hostedPage.isVisible());
    EXPECT_EQ (editor.currentPage, 1);
    // The name is compared rather than isMapped, because the synth's own mappings may use
    // parameter 7 too.
    EXPECT_NE (rig.processor.getMappedParameter (7)->getMappedName(), "Drive") << "the built-in synth starts from its own mappings";

    // A detected synth that is gone, and a dismissed menu, do nothing.
    editor.handleSynthMenuResult (SynthMenuIds::firstResult + 5000);
    // JUCE reports a popup menu closed without a choice as 0.
    editor.handleSynthMenuResult (0);
    EXPECT_FALSE (editor.hostedPage.isLoading());

    // The chooser takes ".vst3" files and bundle folders.
    editor.handleSynthMenuResult (SynthMenuIds::browseFile);
    ASSERT_EQ (rig.chooserLaunches.size(), 1u);
    EXPECT_EQ (rig.chooserLaunches[0].description.title, "Select a VST3 plugin");
    EXPECT_EQ (rig.chooserLaunches[0].description.patterns, "*.vst3");
    EXPECT_NE (rig.chooserLaunches[0].description.flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    // A default juce::File stands for a chooser closed without a choice, so no load may start from
    // it.
    rig.chooserLaunches[0].complete (juce::File());
    EXPECT_FALSE (editor.hostedPage.isLoading()) << "cancelled";
}

TEST (EditorSynthActions, GuideDialogResetSizeAndAutomationLane)
{
    EditorTestRig rig;
    auto& editor = openActionsEditor (rig);

    editor.openGuideDialog ("Parameter Automation", NorvalentoAudioProcessorEditor::kAutomationGuideSteps);
    ASSERT_NE (editor.mpeGuideDialog, nullptr);
    EXPECT_EQ (editor.mpeGuideDialog->getBounds(), editor.getLocalBounds());
    // The steps are one string split at commas with no quote characters, so a comma inside a
    // step's text would count as a further step.
    EXPECT_EQ (juce::StringArray::fromTokens (NorvalentoAudioProcessorEditor::kAutomationGuideSteps, ",", "").size(), 6);
    editor.mpeGuideDialog->onClose();
    EXPECT_EQ (editor.mpeGuideDialog, nullptr);

    // Differs from 900 x 700 in both directions, so the two size checks can pass only if the reset
    // really resized the window.
    editor.setSize (1500, 1000);
    editor.resetWindowSize();
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 600);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 1200);

    // A mix lane that exists already is selected, none added.
    auto& store = rig.processor.noteStore;
    const int laneId = store.addCcLane (-1005, "Echo Mix");
    const auto lanesBefore = store.copyCcLanes().size();
    // Starting from the other page shows that showAutomationLane itself goes back to the roll.
    // Given 5, it has to find the lane stored under -1005 and open the panel on it.
    editor.showPage (1);
    editor.showAutomationLane (5, "Echo Mix");
    EXPECT_EQ (editor.currentPage, 0);
    EXPECT_EQ (store.copyCcLanes().size(), lanesBefore);
    EXPECT_EQ (editor.roll.view.expressionLaneIndex, laneId);
    EXPECT_TRUE (editor.roll.view.expressionPanelOpen);
}
