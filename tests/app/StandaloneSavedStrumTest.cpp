#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/StrumDialog.h"

#include <gtest/gtest.h>

// The strum end-to-end run (tests/app/standalone_strum_e2e.sh): where a person clicks, as an
// editor of the app's size lays it out (C, E and G drawn on beat 1, the Strum dialog's "1/4" and
// its Apply), and the check of the state the app saved on quit: the chord strummed upwards over a
// quarter beat, every end where it was. Without the run's settings there is nothing to do.

namespace saved_strum
{
namespace
{
constexpr double kBeat = 1.0;
constexpr int kPitches[] = { 60, 64, 67 };

std::vector<juce::Point<int>> runPoints (PianoRollEditor& roll)
{
    std::vector<juce::Point<int>> points;

    for (const int pitch : kPitches)
        points.push_back ({ juce::roundToInt (roll.beatToX (kBeat + 0.1)),
                            juce::roundToInt (roll.pitchToY (pitch) + roll.pitchToY (pitch - 1)) / 2 });

    // The dialog as the roll places and lays it out at scale 1.
    const auto bounds = placeTransformDialog (TransformDialogKind::strum, roll.getWidth(), roll.getHeight(), 1.0f);
    StrumDialog dialog;
    dialog.setBounds (bounds);
    points.push_back (bounds.getPosition() + dialog.presetCell (3).getCentre());
    points.push_back (bounds.getPosition() + dialog.applyButton.getBounds().getCentre());
    return points;
}
} // namespace

TEST (StandaloneStrumRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_strum_e2e.sh";

    nvtest::EditorTestRig rig;
    const auto points = runPoints (rig.open().roll);
    nvtest::printRunPoints (points);
}

TEST (StandaloneStrumRun, SavedTheChordStrummedOverAQuarter)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_strum_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });

    const double end = notes[0].startBeat + notes[0].lengthBeats;

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (notes[i].noteNumber, kPitches[i]);
        EXPECT_NEAR (notes[i].startBeat, kBeat + 0.125 * (double) i, 1e-9) << "note " << i;
        EXPECT_NEAR (notes[i].startBeat + notes[i].lengthBeats, end, 1e-9) << "Maintain keeps every end";
    }
}
} // namespace saved_strum
