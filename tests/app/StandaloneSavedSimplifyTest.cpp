#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "transforms/SimplifyDialog.h"

#include <gtest/gtest.h>

#include <iostream>

// The simplify end-to-end run (tests/app/standalone_simplify_e2e.sh): where a person paints and
// drags, as an editor of the app's size lays it out (a wavy Brush stroke from beat 1 to beat 3 near
// C5, the simplify panel's slider to its left end), and the check of the state the app saved on
// quit: one note whose pitch curve kept 2 points. Without the run's settings there is nothing to do.

namespace saved_simplify
{
namespace
{
constexpr int kPitch = 60;
constexpr int kWaveHeightPx = 40;

std::vector<int> runPoints (PianoRollEditor& roll)
{
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.getRowHeight() / 2.0f);
    const int startX = juce::roundToInt (roll.beatToX (1.0));
    const int endX = juce::roundToInt (roll.beatToX (3.0));

    // The panel as the roll places it and lays it out at scale 1.
    const auto bounds = roll.getSimplifyPanelBounds();
    SimplifyDialog panel;
    panel.setBounds (bounds);
    const auto slider = panel.getLayout().slider.toNearestInt().translated (bounds.getX(), bounds.getY());

    return { startX, y, endX, kWaveHeightPx, slider.getCentreX(), slider.getCentreY(), bounds.getX() + 2 };
}
} // namespace

TEST (StandaloneSimplifyRun, PrintsWhereItDrags)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_simplify_e2e.sh";

    nvtest::EditorTestRig rig;
    const auto points = runPoints (rig.open().roll);
    std::cout << "NV_E2E_POINTS=";

    for (size_t i = 0; i < points.size(); ++i)
        std::cout << (i == 0 ? "" : ",") << points[i];

    std::cout << std::endl;
}

TEST (StandaloneSimplifyRun, SavedThePitchCurveWithTwoPoints)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_simplify_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u) << "the stroke made one note";
    EXPECT_EQ (notes.front().pitchPoints.size(), 2u);
    EXPECT_GT (notes.front().lengthBeats, 1.0) << "a long stroke";
}
} // namespace saved_simplify
