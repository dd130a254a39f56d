#include "app/RunPoints.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

// Where the Recording sheet run (tests/app/standalone_recording_sheet_e2e.sh) clicks, in the roll's
// pixels of the standalone app's window: the record button, the sheet's "+", "High sample", then,
// with High sample on, the "Record raw and simplified" card and "Done". The sheet is measured as
// the app draws it: it settles to its content over its first paints.

TEST (StandaloneRecordingSheetRun, SaysWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_recording_sheet_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    auto& settings = Settings::get();
    const bool highSample = settings.mpeHighSampleRecording;

    const auto settled = [&roll]
    {
        roll.createComponentSnapshot (roll.getLocalBounds());
        roll.createComponentSnapshot (roll.getLocalBounds());
        return roll.getRecordingPanelLayout();
    };
    const auto at = [] (juce::Rectangle<float> r) { return r.getCentre().roundToInt(); };

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto record = editor.getLocalArea (&editor.recordButton, editor.recordButton.getLocalBounds()).getCentre() - rollOrigin;
    roll.showRecordingSettings();
    settings.mpeHighSampleRecording = false;
    const auto standard = settled();
    settings.mpeHighSampleRecording = true;
    const auto high = settled();
    settings.mpeHighSampleRecording = highSample;

    nvtest::printRunPoints ({ record, at (standard.offsetPlus), at (standard.capture[1]), at (high.keepRaw.card), at (high.done) });
}
