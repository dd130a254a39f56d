#include "app/SavedAppState.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <iostream>

// The Set Pitch end-to-end run (tests/app/standalone_set_pitch_e2e.sh): where a person clicks, as
// an editor of the app's size lays out the roll (a note drawn with a Pencil click and the middle
// of it, where the Point tool's Alt-click puts a pitch point that is then right-clicked), and the
// check of the state the app saved on quit: that point sits at "C4 +40", 48.4, and the note's
// other points are where they were (the automatic end point follows the last one). Without the run's settings there is nothing to do.

namespace saved_set_pitch
{
namespace
{
constexpr double kFromBeat = 1.0;
constexpr int kPitch = 64;
constexpr double kTypedPitch = 48.4;
} // namespace

TEST (StandaloneSetPitchRun, PrintsWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "asked by standalone_set_pitch_e2e.sh";

    nvtest::EditorTestRig rig;
    auto& roll = rig.open().roll;
    const auto x = [&roll] (double beat) { return juce::roundToInt (roll.beatToX (beat)); };
    const int y = juce::roundToInt (roll.pitchToY (kPitch) + roll.pitchToY (kPitch - 1)) / 2;

    // A Pencil click just after the beat draws a note of the Pencil's length from that beat.
    std::cout << "NV_E2E_POINTS=" << x (kFromBeat + 0.05) << "," << y << "," << x (kFromBeat + 0.5 * roll.tools.noteLength) << ","
              << y << std::endl;
}

TEST (StandaloneSetPitchRun, SavedThePointAtTheTypedPitch)
{
    if (nvtest::savedSettingsFile() == juce::File())
        GTEST_SKIP() << "run by standalone_set_pitch_e2e.sh";

    const auto state = nvtest::savedPluginState();
    ASSERT_GT (state.getSize(), 0u) << "no saved plug-in state";

    nvtest::EditorTestRig rig;
    rig.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& note = notes[0];
    EXPECT_EQ (note.noteNumber, kPitch);

    juce::String saved;

    for (const auto& point : note.pitchPoints)
        saved << point.time << ":" << point.value << " ";

    SCOPED_TRACE ("saved points " + saved.toStdString());
    int atTypedPitch = 0;

    for (const auto& point : note.pitchPoints)
    {
        if (std::abs (point.time - 0.5) < 0.05)
        {
            EXPECT_NEAR (point.value, kTypedPitch - note.noteNumber, 1e-6);
            ++atTypedPitch;
        }
        else if (! point.isOrigin)
        {
            // The automatic end point follows the curve's last point; any other keeps its pitch.
            EXPECT_NEAR (point.value, 0.0, 1e-6) << "a point not set keeps its pitch, at " << point.time;
        }
    }

    EXPECT_EQ (atTypedPitch, 1) << "the Alt-click put one point in the note's middle";
}
} // namespace saved_set_pitch
