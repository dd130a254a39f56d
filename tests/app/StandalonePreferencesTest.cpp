#include "app/RunPoints.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

// Where the runs that change the UI scale click, in the roll's pixels of the standalone app's
// window at its first size: the help button and the help overlay's "150%"
// (standalone_ui_scale_e2e.sh); the settings button, and User Preferences' "Quick Delete" and
// "125%" (standalone_preferences_e2e.sh).

namespace
{
juce::Point<int> centre (juce::Rectangle<float> r) { return r.getCentre().roundToInt(); }
} // namespace

TEST (StandaloneUiScaleRun, SaysWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_ui_scale_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;
    roll.createComponentSnapshot (roll.getLocalBounds());
    const auto button = roll.notices.helpButtonRect;
    roll.panels.helpOverlayOpen = true;
    nvtest::printRunPoints ({ centre (button), centre (roll.getHelpOverlayLayout().scales[2]) });
}

TEST (StandalonePreferencesRun, SaysWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_preferences_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    const auto settings = editor.getLocalArea (&editor.settingsButton, editor.settingsButton.getLocalBounds()).getCentre() - rollOrigin;
    roll.panels.preferencesPanelOpen = true;
    const auto prefs = roll.getPreferencesLayout();
    nvtest::printRunPoints ({ settings, centre (prefs.rightClickRows[1]), centre (prefs.scales[1]) });
}
