#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/ChopDialog.h"

#include <gtest/gtest.h>

// The chop end-to-end run (tests/app/standalone_chop_e2e.sh): where a person clicks, as an editor
// of the app's size lays it out (a note placed at beat 1 and its end edge dragged to beat 5, the
// Chop dialog's "1/8" and its "Bake"), and the check of the state the app saved on quit: eight
// notes 0.45 beat long, 0.5 beat apart. Without the run's settings there is nothing to do.

namespace saved_chop
{
namespace
{
constexpr double kFromBeat = 1.0;
constexpr double kToBeat = 5.0;
constexpr int kPitch = 62;

std::vector<juce::Point<int>> runPoints (PianoRollEditor& roll)
{
    const auto x = [&roll] (double beat) { return juce::roundToInt (roll.beatToX (beat)); };
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.pitchToY (kPitch - 1)) / 2;

    // A Pencil click places a plain one-beat note; its end edge drags out to beat 5.
    const int endX = x (kFromBeat + 1.0) - 1;
    const int stretch = x (kToBeat) - x (kFromBeat + 1.0);

    // The dialog as the roll places and lays it out at scale 1.
    const auto place = placeTransformDialog (TransformDialogKind::chop, roll.getWidth(), roll.getHeight(), 1.0f);
    ChopDialog laidOut;
    laidOut.setBounds (place);


    return { { x (kFromBeat + 0.05), y },
             { endX, y },
             { endX + stretch, y },
             place.getPosition() + laidOut.noteValueAreas[1].getCentre(),
             place.getPosition() + laidOut.bakeButton.getBounds().getCentre() };
}
} // namespace

TEST (StandaloneChopRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_chop_e2e.sh";

    nvtest::EditorTestRig rig;
    const auto points = runPoints (rig.open().roll);
    nvtest::printRunPoints (points);
}

TEST (StandaloneChopRun, SavedEightEighthsBaked)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_chop_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 8u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_FALSE (notes[i].hasChop) << "baked into notes of their own";
        EXPECT_EQ (notes[i].noteNumber, kPitch);
        EXPECT_NEAR (notes[i].startBeat, kFromBeat + 0.5 * (double) i, 1e-6) << "note " << i;
        EXPECT_NEAR (notes[i].lengthBeats, 0.45, 1e-6) << "note " << i;
    }
}
} // namespace saved_chop
