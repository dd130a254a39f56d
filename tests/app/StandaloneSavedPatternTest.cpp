#include "app/RowMiddle.h"
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "model/NoteStore.h"
#include "roll/panels/stamps/StampPanelArea.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The two ends of the pattern run (tests/app/standalone_pattern_e2e.sh): before it, where the
// three notes it draws, the Stamp panel's Patterns tab, the first card and row 72 at beat 16 lie
// on the standalone app's first roll; after it, the state the app saved on quit, which holds the
// three notes and the pattern made of them placed again from beat 16. Outside the run there is
// nothing to do.

namespace saved_pattern
{
namespace
{
/** The phrase the run draws: rows and beats. */
constexpr int kPitches[] { 60, 64, 67 };
constexpr double kBeats[] { 2.0, 3.0, 5.0 };

/** A little right of the beat, which the grid's snapping takes back to it, in the middle of the row. */
juce::Point<int> cellOf (const PianoRollEditor& roll, int pitch, double beat)
{
    const float x = roll.beatToX (beat) + 3.0f;
    const float y = nvtest::rowMiddle (roll, pitch);

    EXPECT_TRUE (roll.getGridArea().contains (x, y)) << "row " << pitch << " at beat " << beat << " is on screen";
    EXPECT_EQ (roll.yToPitch (y), pitch);
    EXPECT_DOUBLE_EQ (std::max (0.0, roll.snapTime (roll.xToBeat (x), false)), beat);
    return { (int) x, (int) y };
}
} // namespace

TEST (StandalonePatternRun, SaysWhereTheNotesThePanelAndRow72AtBeat16Lie)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_pattern_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;
    std::vector<juce::Point<int>> points;

    for (int i = 0; i < 3; ++i)
        points.push_back (cellOf (roll, kPitches[i], kBeats[i]));

    // The Stamp panel opens on its Chords tab; its Patterns tab, then the first card of a library
    // of one pattern without tags.
    roll.tools.currentTool = RollToolState::stampTool;
    const float s = Settings::get().getUiScale();
    auto panel = getStampPanelArea (roll);
    const float L = StampPanelLayout::contentLeft (panel, s);
    const float tabW = (StampPanelLayout::contentWidth (panel, s) - 4.0f * s) / 2.0f;
    points.push_back (juce::Point<float> (L + tabW + 4.0f * s + tabW / 2.0f, panel.getY() + 30.0f * s).toInt());

    roll.stamp.stampPatternsTab = true;
    panel = getStampPanelArea (roll);
    StampPanelLayout::PatternsInput in;
    in.panel = panel;
    in.scale = s;
    in.matchingCount = 1;
    const auto layout = StampPanelLayout::layoutPatterns (in, StampPanelLayout::measureWithPanelFonts);
    points.push_back (layout.cells.at (0).getCentre().toInt());

    const auto target = cellOf (roll, 72, 16.0);
    ASSERT_FALSE (panel.contains (target.toFloat())) << "row 72 at beat 16 is not under the panel";
    points.push_back (target);
    nvtest::printRunPoints (points);
}

TEST (StandalonePatternRun, TheSavedStateHoldsThePhraseAndItsCopyFromBeat16)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_pattern_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    auto notes = *saved;
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) {
        return a.startBeat != b.startBeat ? a.startBeat < b.startBeat : a.noteNumber < b.noteNumber;
    });
    ASSERT_EQ (notes.size(), 6u);

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& drawn = notes[i];
        const auto& placed = notes[i + 3];
        EXPECT_EQ (drawn.noteNumber, kPitches[i]);
        EXPECT_DOUBLE_EQ (drawn.startBeat, kBeats[i]);
        EXPECT_EQ (placed.noteNumber, 72 + kPitches[i] - kPitches[0]) << "the same intervals above row 72";
        EXPECT_DOUBLE_EQ (placed.startBeat, 16.0 + kBeats[i] - kBeats[0]) << "the same offsets from beat 16";
        EXPECT_DOUBLE_EQ (placed.lengthBeats, drawn.lengthBeats);
    }
}
} // namespace saved_pattern
