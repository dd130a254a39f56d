#include "app/ChooserNameBox.h"
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/DenseRollView.h"
#include "ui/foundation/FileChoosers.h"
#include "ui/foundation/SketchOpenDialog.h"

#include <gtest/gtest.h>

// The idle run (bench/idle_cost.sh, and its paint count as tests/app/standalone_idle_e2e.sh): the
// sketch it opens, 2,000 curve notes all on screen; where it presses the File button, the
// "Everything" row of the question what to take, the open dialog's "file:" box, the mixer's
// toolbar button, the synth tab and its quick-start card's "Got it" in a window of the app's size;
// and its check that the app held the sketch.

namespace
{
juce::String idleRunEnvironment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}
} // namespace

TEST (StandaloneIdleRun, WritesTheDenseSketch)
{
    const juce::File sketch (idleRunEnvironment ("NV_E2E_WRITE_SKETCH"));
    if (sketch == juce::File())
        GTEST_SKIP() << "asked by bench/idle_cost.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());

    {
        // The view the sketch keeps: all of it across the grid of a window of the app's size.
        auto& editor = rig.open();
        editor.setSize (1400, 850);
        nvtest::showWholeDenseVisibleSketch (editor.roll);
        rig.tick();
        rig.close();
    }

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    ASSERT_TRUE (sketch.replaceWithData (state.getData(), state.getSize()));
}

TEST (StandaloneIdleRun, PrintsWhereItPresses)
{
    if (idleRunEnvironment ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by bench/idle_cost.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    editor.setSize (1400, 850);

    SketchOpenDialog question ("sketch");
    question.setBounds (editor.getLocalBounds());

    // The framework's own open dialog, as File > Open makes it: its "file:" box.
    const auto fileBox = nvtest::chooserNameBox (FileChooserModes::openFile, "Open Sketch").getCentre();
    ASSERT_NE (fileBox, juce::Point<int>()) << "the dialog has no file name box";
    ASSERT_TRUE (editor.mixerButton.isVisible());

    // The synth tab and the "Got it" of the quick-start card its first press shows.
    const auto card = computeMpeCompatPaneLayout (editor.getLocalBounds(), Settings::get().getUiScale());

    nvtest::printRunPoints ({ editor.fileButton.getBounds().getCentre(), question.getRowBounds (0).getCentre().roundToInt(),
                              fileBox, editor.mixerButton.getBounds().getCentre(),
                              editor.getLocalPoint (&editor.synthTab, editor.synthTab.getLocalBounds().getCentre()),
                              card.button.getCentre().roundToInt() });
}

TEST (StandaloneIdleRun, HeldTheDenseSketch)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by bench/idle_cost.sh";

    const auto saved = nvtest::savedPluginState();
    ASSERT_GT (saved.getSize(), 0u) << "the app saved no state on quit";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), static_cast<int> (nvtest::denseVisibleSketch().size()))
        << "the window idled over another sketch than the dense one";
}
