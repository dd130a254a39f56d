#include "app/RunPoints.h"
#include "editor/EditorTestRig.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <gtest/gtest.h>

// The LFO shape-library end-to-end run (tests/app/standalone_lfo_shapes_e2e.sh): where a person
// clicks, as an editor of the app's size lays it out: a note drawn with the Pencil, then in the
// LFO dialog the DEPTH tab, "+", "Saved", a quiet spot of the title strip and Cancel. The run
// itself reads the saved shape file with Python.

namespace saved_lfo_shape
{
namespace
{
constexpr double kFromBeat = 1.0;
constexpr double kToBeat = 3.0;
constexpr int kPitch = 64;
} // namespace

TEST (StandaloneLfoShapeRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_lfo_shapes_e2e.sh";

    nvtest::EditorTestRig rig;
    auto& roll = rig.open().roll;
    const auto x = [&roll] (double beat) { return juce::roundToInt (roll.beatToX (beat)); };
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.pitchToY (kPitch - 1)) / 2;

    LFODialog laidOut;
    const auto place = placeTransformDialog (TransformDialogKind::lfo, roll.getWidth(), roll.getHeight(), 1.0f);
    laidOut.setBounds (place);
    const auto at = [&place] (juce::Rectangle<int> r) { return place.getPosition() + r.getCentre(); };

    nvtest::printRunPoints ({ { x (kFromBeat + 0.05), y },
                              { x (kToBeat), y },
                              at (laidOut.tabBounds[1]),
                              at (laidOut.plusButton.getBounds()),
                              at (laidOut.savedButton.getBounds()),
                              place.getPosition() + juce::Point<int> (place.getWidth() - 40, 12),
                              at (laidOut.cancelButton.getBounds()) });
}
} // namespace saved_lfo_shape
