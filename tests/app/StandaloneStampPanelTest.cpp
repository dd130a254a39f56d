#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/panels/stamps/StampPanelArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The two ends of the Stamp panel run (tests/app/standalone_stamp_panel_e2e.sh): before it, where
// the chips it clicks and row 60 at beat 8 lie on the standalone app's first roll; after it, the
// state the app saved on quit. Outside the run there is nothing to do.

namespace
{
juce::Point<int> chipCentre (const PianoRollEditor& roll, StampPanelLayout::Kind kind, const juce::String& text)
{
    for (const auto& item : roll.getStampChordsLayout().items)
        if (item.kind == kind && item.text == text)
            return item.area.getCentre().toInt();

    ADD_FAILURE() << "no chip " << text;
    return {};
}
} // namespace

TEST (StandaloneStampPanelRun, SaysWhereTheChipsAndRow60AtBeat8Lie)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_stamp_panel_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;
    using Kind = StampPanelLayout::Kind;

    // The panel as the Stamp tool paints it, and each chip as the state is when it is clicked.
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampPanelRect = getStampPanelArea (roll);
    const auto panel = roll.stamp.stampPanelRect;
    const auto sevenths = chipCentre (roll, Kind::family, "7ths");
    roll.stamp.stampFamily = 3;
    roll.stamp.stampChordIndex = 0;
    const auto maj7 = chipCentre (roll, Kind::chord, "Maj7");
    roll.stamp.stampChordIndex = 1;
    const auto first = chipCentre (roll, Kind::inversion, "1st");
    roll.stamp.stampInversion = 1;
    const auto bass = chipCentre (roll, Kind::bass, "Bass");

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
    ASSERT_FALSE (panel.contains (x, y)) << "and not under the panel";
    ASSERT_EQ (roll.yToPitch (y), 60);
    nvtest::printRunPoints ({ sevenths, maj7, first, bass, { (int) x, (int) y } });
}

TEST (StandaloneStampPanelRun, TheSavedStateHoldsTheInvertedChordWithItsBass)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_stamp_panel_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    auto notes = *saved;
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });

    const std::vector<int> pitches { 60, 64, 67, 71, 72 };
    ASSERT_EQ (notes.size(), pitches.size());

    for (size_t i = 0; i < pitches.size(); ++i)
    {
        EXPECT_EQ (notes[i].noteNumber, pitches[i]);
        EXPECT_DOUBLE_EQ (notes[i].startBeat, 8.0);
        EXPECT_DOUBLE_EQ (notes[i].lengthBeats, 4.0);
    }
}
