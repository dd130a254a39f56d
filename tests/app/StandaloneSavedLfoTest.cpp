#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/commands/TransformDialogPlacement.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "transforms/lfo_groove_tuning/LfoShapes.h"

#include <gtest/gtest.h>

#include <iostream>

// The LFO end-to-end run (tests/app/standalone_lfo_e2e.sh): where a person clicks, as an editor of
// the app's size lays it out (a note drawn with the Pencil, then the LFO dialog's Square button
// and its Apply), and the check of the state the app saved on quit: the note holds one pitch LFO
// of 4 cycles, 2 semitones deep, with the Square shape. Without the run's settings there is
// nothing to do.

namespace saved_lfo
{
namespace
{
constexpr double kFromBeat = 1.0;
constexpr double kToBeat = 3.0;
constexpr int kPitch = 64;

struct RunPoints
{
    juce::Point<int> drawFrom, drawTo, square, apply;
};

RunPoints runPoints (PianoRollEditor& roll)
{
    const auto x = [&roll] (double beat) { return juce::roundToInt (roll.beatToX (beat)); };
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.pitchToY (kPitch - 1)) / 2;

    LFODialog laidOut;
    const auto place = placeTransformDialog (TransformDialogKind::lfo, roll.getWidth(), roll.getHeight(), 1.0f);
    laidOut.setBounds (place);

    return { { x (kFromBeat + 0.05), y },
             { x (kToBeat), y },
             place.getPosition() + laidOut.shapeButtons[(size_t) Square].getBounds().getCentre(),
             place.getPosition() + laidOut.applyButton.getBounds().getCentre() };
}
} // namespace

TEST (StandaloneLfoRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_lfo_e2e.sh";

    nvtest::EditorTestRig rig;
    const auto p = runPoints (rig.open().roll);
    std::cout << "NV_E2E_POINTS=" << p.drawFrom.x << "," << p.drawFrom.y << "," << p.drawTo.x << "," << p.drawTo.y << ","
              << p.square.x << "," << p.square.y << "," << p.apply.x << "," << p.apply.y << std::endl;
}

TEST (StandaloneLfoRun, SavedOnePitchLfoWithTheSquareShape)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_lfo_e2e.sh";

    const auto state = nvtest::savedPluginState();

    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    ASSERT_EQ (notes[0].pitchLfos.size(), 1u);

    const auto& lfo = notes[0].pitchLfos[0];
    EXPECT_NEAR (lfo.cycles, 4.0, 1e-9);
    EXPECT_NEAR (lfo.depth, 2.0, 1e-9);
    const auto square = buildLfoPresetCurve2();
    ASSERT_EQ (lfo.shapePoints.size(), square.size());

    for (size_t i = 0; i < square.size(); ++i)
    {
        EXPECT_NEAR (lfo.shapePoints[i].time, square[i].time, 1e-9) << i;
        EXPECT_NEAR (lfo.shapePoints[i].value, square[i].value, 1e-9) << i;
    }

    EXPECT_FALSE (lfo.generatedPoints.empty()) << "the LFO stays live on the note";
}
} // namespace saved_lfo
