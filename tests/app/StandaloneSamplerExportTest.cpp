#include "app/ChooserNameBox.h"
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/audioexport/ExportAudioOptionsPanel.h"
#include "editor/audioexport/HouseModal.h"
#include "roll/commands/ExportPanelLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/SketchOpenDialog.h"

#include <gtest/gtest.h>

// The sampler's end-to-end run (tests/app/standalone_sampler_export_e2e.sh): the sketch it opens,
// whose state names a 440 Hz sample and plays notes 57, 69 and 81 on the sampler, and where it
// presses: the File button, "Everything", the open dialog's "file:" box, the Export panel's Audio
// tab and its action, and "Render"; and its check that the state saved on quit still plays the
// sampler with that sample, so the render the run heard was the sampler's.

namespace sampler_export
{
namespace
{
juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}
} // namespace

TEST (StandaloneSamplerExportRun, WritesTheSketch)
{
    const juce::File sketch (environment ("NV_E2E_WRITE_SKETCH"));
    const juce::File sample (environment ("NV_E2E_SAMPLE"));
    if (sketch == juce::File() || sample == juce::File())
        GTEST_SKIP() << "asked by standalone_sampler_export_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& processor = rig.processor;
    ASSERT_TRUE (processor.builtInSampler.loadSampleFile (sample));
    ASSERT_EQ (processor.builtInSampler.getRootNote(), 69);
    // The pitch tracker hears the bare sample: no filter colours it.
    processor.builtInSampler.setFilterOn (false);
    processor.useBuiltInSynth.store (true);
    processor.useSamplerMode.store (true);

    for (int i = 0; i < 3; ++i)
    {
        Note note;
        note.noteNumber = 57 + 12 * i;
        note.startBeat = i;
        note.lengthBeats = 1.0;
        processor.noteStore.addNoteWithData (note);
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (root, nullptr);
    ASSERT_TRUE (sketch.replaceWithData (state.getData(), state.getSize()));
}

TEST (StandaloneSamplerExportRun, PrintsWhereItPresses)
{
    if (environment ("NV_E2E_PRINT_POINTS").isEmpty())
        GTEST_SKIP() << "asked by standalone_sampler_export_e2e.sh";

    nvtest::EditorTestRig rig { 100, nvtest::EditorTestRig::Wrapper::standalone };
    auto& editor = rig.open();
    auto& roll = editor.roll;

    SketchOpenDialog question ("sketch");
    question.setBounds (editor.getLocalBounds());

    const auto fileBox = nvtest::chooserNameBox (FileChooserModes::openFile, "Open Sketch").getCentre();
    ASSERT_NE (fileBox, juce::Point<int>()) << "the dialog has no file name box";

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto panel = roll.getExportPanelBounds().getPosition() + rollOrigin;
    HouseModal render ("Export Audio", std::make_unique<ExportAudioOptionsPanel> (editor.audioExport), "Render", "Cancel");
    render.setBounds (editor.getLocalBounds());

    nvtest::printRunPoints ({ editor.fileButton.getBounds().getCentre(),
                              question.getRowBounds (SketchOpenDialog::answerEverything - 1).getCentre().roundToInt(),
                              fileBox,
                              panel + ExportPanelLayout::tab (ExportPanelLayout::kAudioTab).getCentre(),
                              panel + ExportPanelLayout::action.getCentre(),
                              render.getConfirmArea().getCentre().roundToInt() });
}

TEST (StandaloneSamplerExportRun, SavedTheSamplerWithItsSampleOnQuit)
{
    const juce::File sample (environment ("NV_E2E_SAMPLE"));
    if (sample == juce::File() || nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_sampler_export_e2e.sh";

    const auto state = nvtest::savedPluginState();
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (root, nullptr) << "the app saved no state";
    EXPECT_TRUE (root->getBoolAttribute ("useSamplerMode"));
    EXPECT_EQ (root->getStringAttribute ("bisSmpFile"), sample.getFullPathName());
}
} // namespace sampler_export
