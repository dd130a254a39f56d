#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/QuantizeDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// The quantize end-to-end run (tests/app/standalone_quantize_e2e.sh): where a person clicks, as
// an editor of the app's size lays it out (three notes drawn a beat early on three rows, each
// dragged free of the grid to a little after beats 1, 3 and 5, and the Quantize dialog's Apply),
// and the check of the state the app saved on quit: each start moved 80 % of the way to its beat.
// Without the run's settings there is nothing to do.

namespace saved_quantize
{
namespace
{
constexpr double kBeats[] = { 1.0, 3.0, 5.0 };
constexpr int kPitches[] = { 67, 64, 60 };
constexpr double kLateBeats = 0.05;

struct NotePoints
{
    int click = 0, dragFrom = 0, dragTo = 0, y = 0;
};

struct RunPoints
{
    std::vector<NotePoints> notes;
    juce::Point<int> apply;
};

RunPoints runPoints (PianoRollEditor& roll)
{
    RunPoints points;
    const auto x = [&roll] (double beat) { return juce::roundToInt (roll.beatToX (beat)); };

    for (size_t i = 0; i < 3; ++i)
    {
        // Drawn on the beat before (the click snaps to it), then moved by the drag's pixels.
        const double early = kBeats[i] - 1.0;
        points.notes.push_back ({ x (early + 0.1), x (early + 0.5), x (early + 0.5 + 1.0 + kLateBeats),
                                  juce::roundToInt (roll.pitchToY (kPitches[i]) + roll.pitchToY (kPitches[i] - 1)) / 2 });
    }

    const auto dialog = placeTransformDialog (TransformDialogKind::quantize, roll.getWidth(), roll.getHeight(), 1.0f);
    points.apply = dialog.getPosition() + QuantizeDialog::getLayout().apply.getCentre().roundToInt();
    return points;
}
} // namespace

TEST (StandaloneQuantizeRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_quantize_e2e.sh";

    nvtest::EditorTestRig rig;
    const auto points = runPoints (rig.open().roll);
    std::cout << "NV_E2E_POINTS=";

    for (const auto& p : points.notes)
        std::cout << p.click << "," << p.dragFrom << "," << p.dragTo << "," << p.y << ",";

    std::cout << points.apply.x << "," << points.apply.y << std::endl;
}

TEST (StandaloneQuantizeRun, SavedEachStartEightyPercentOfTheWayToItsBeat)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_quantize_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto& roll = rig.open().roll;
    const auto points = runPoints (roll);
    auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& p = points.notes[i];
        const double drawn = kBeats[i] - 1.0 + roll.xToBeat ((float) p.dragTo) - roll.xToBeat ((float) p.dragFrom);
        ASSERT_NEAR (drawn - kBeats[i], kLateBeats, 0.03) << "the run moves each note about 0.05 beat late";
        EXPECT_EQ (notes[i].noteNumber, kPitches[i]);
        EXPECT_NEAR (notes[i].startBeat, drawn + 0.8 * (kBeats[i] - drawn), 1e-6)
            << "note " << i << " drawn at " << drawn << ", saved at " << notes[i].startBeat;
    }
}
} // namespace saved_quantize
