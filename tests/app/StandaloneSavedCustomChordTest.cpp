#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The two ends of the custom-chord run (tests/app/standalone_custom_chord_e2e.sh): before it,
// where row 60 at beat 8 lies on the standalone app's first roll; after it, the state the app
// saved on quit, which holds the user's chord from the seeded chord file placed there. Outside the
// run there is nothing to do.

TEST (StandaloneCustomChordRun, SaysWhereRow60AtBeat8Lies)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_custom_chord_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;

    // A little right of beat 8, which the grid's snapping takes back to it, in the middle of the row.
    const float x = roll.beatToX (8.0) + 3.0f;
    float top = roll.pitchToY (60);
    float bottom = top;
    while (top > 0.0f && roll.yToPitch (top - 1.0f) == 60)
        top -= 1.0f;
    while (bottom < (float) roll.getHeight() && roll.yToPitch (bottom + 1.0f) == 60)
        bottom += 1.0f;
    const float y = std::floor ((top + bottom) / 2.0f);

    ASSERT_TRUE (roll.getGridArea().contains (x, y)) << "row 60 at beat 8 is on screen";
    ASSERT_EQ (roll.yToPitch (y), 60);
    ASSERT_DOUBLE_EQ (std::max (0.0, roll.snapTime (roll.xToBeat (x), false)), 8.0);
    nvtest::printRunPoints ({ { (int) x, (int) y } });
}

TEST (StandaloneCustomChordRun, TheSavedStateHoldsTheUsersChord)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_custom_chord_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    auto notes = *saved;
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });

    ASSERT_EQ (notes.size(), 3u);
    const int pitches[] = { 60, 63, 70 };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (notes[i].noteNumber, pitches[i]);
        EXPECT_DOUBLE_EQ (notes[i].startBeat, 8.0);
        EXPECT_DOUBLE_EQ (notes[i].lengthBeats, 4.0);
    }
}
