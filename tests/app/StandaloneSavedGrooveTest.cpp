#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"

#include <gtest/gtest.h>

#include <iostream>

// The groove end-to-end run (tests/app/standalone_groove_e2e.sh): where a person clicks, as an
// editor of the app's size lays it out (four Pencil notes on the 8ths of the first two beats, one
// row each; in the Groove dialog "1/8 pairs", SWING dragged 50 px up and "Keep live"), and the
// check of the state the app saved on quit. Without the run's settings there is nothing to do.

namespace saved_groove
{
namespace
{
constexpr double kBeats[] = { 0.0, 0.5, 1.0, 1.5 };
constexpr int kPitches[] = { 67, 65, 64, 62 };

struct RunPoints
{
    std::vector<juce::Point<int>> notes;
    juce::Point<int> eighthPairs, swingKnob, keepLive;
};

RunPoints runPoints (PianoRollEditor& roll)
{
    RunPoints points;

    for (size_t i = 0; i < 4; ++i)
    {
        // Just right of the beat's line: the Pencil snaps the start back onto it.
        const int x = juce::roundToInt (roll.beatToX (kBeats[i])) + 2;
        const int y = juce::roundToInt (roll.pitchToY (kPitches[i]) + roll.pitchToY (kPitches[i] - 1)) / 2;
        points.notes.push_back ({ x, y });
    }

    const auto dialog = placeTransformDialog (TransformDialogKind::groove, roll.getWidth(), roll.getHeight(), 1.0f);
    const auto layout = GrooveDialog::getLayout();
    points.eighthPairs = dialog.getPosition() + layout.gridPills[0].getCentre().roundToInt();
    points.swingKnob = dialog.getPosition() + layout.knobs[0].getCentre().roundToInt();
    points.keepLive = dialog.getPosition() + layout.primary.getCentre().roundToInt();
    return points;
}
} // namespace

TEST (StandaloneGrooveRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_groove_e2e.sh";

    nvtest::EditorTestRig rig;
    auto& roll = rig.open().roll;
    const auto points = runPoints (roll);

    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ (roll.snapTime (roll.xToBeat ((float) points.notes[i].x), false), kBeats[i])
            << "the Pencil would not start note " << i << " on its 8th";

    std::cout << "NV_E2E_POINTS=";

    for (const auto& p : points.notes)
        std::cout << p.x << "," << p.y << ",";

    for (const auto& p : { points.eighthPairs, points.swingKnob, points.keepLive })
        std::cout << p.x << "," << p.y << ",";

    std::cout << "0" << std::endl;
}

TEST (StandaloneGrooveRun, SavedTheGrooveLiveAndTheOffbeatOnTheTriplet)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_groove_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (rig.processor.grooveOn);
    EXPECT_NEAR (rig.processor.grooveSwing, 1.0f, 1e-4f);
    EXPECT_EQ (rig.processor.grooveDiv, 2);

    auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 4u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });
    const double expected[] = { 0.0, 2.0 / 3.0, 1.0, 1.0 + 2.0 / 3.0 };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (notes[i].noteNumber, kPitches[i]);
        EXPECT_NEAR (notes[i].startBeat, expected[i], 1e-4) << "note " << i;
    }
}
} // namespace saved_groove
