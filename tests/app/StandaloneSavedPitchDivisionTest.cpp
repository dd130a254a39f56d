#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

#include <iostream>

// The custom pitch division's end-to-end run (tests/app/standalone_pitch_division_e2e.sh): where
// the grid settings button sits in a roll of the app's size, and the check of the state the app
// saved on quit: 19 divisions typed into "Custom...". Without the run's settings there is nothing
// to check.

TEST (StandalonePitchDivisionRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_pitch_division_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;
    roll.createComponentSnapshot (roll.getLocalBounds());
    const auto button = roll.topStrip.gridButtonBounds.getCentre().roundToInt();
    ASSERT_FALSE (roll.topStrip.gridButtonBounds.isEmpty());
    std::cout << "NV_E2E_POINTS=" << button.x << "," << button.y << std::endl;
}

TEST (StandalonePitchDivisionRun, SavedNineteenDivisions)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_pitch_division_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (rig.processor.uiEDO, 19);
    EXPECT_EQ (rig.open().roll.scale.pitchDivisions, 19);
}
