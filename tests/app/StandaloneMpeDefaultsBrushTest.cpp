#include "app/RowMiddle.h"
#include "app/RunPoints.h"
#include "app/SavedAppState.h"
#include "app/SavedNotes.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "model/NoteStore.h"
#include "roll/panels/settings/MpeDefaultsLayout.h"
#include "roll/view/PianoRollEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

// The two ends of the MPE defaults and Brush run (tests/app/standalone_mpe_defaults_brush_e2e.sh):
// before it, where the grid settings button, the MPE Defaults card's controls, a free place for a
// Pencil note and row 60 at beats 2 and 4 lie in a roll of the app's size, and how many Down keys
// reach "MPE Defaults  (Auto)" in the grid settings menu; after it, the notes the app saved on
// quit. Outside the run there is nothing to do.

namespace
{
/** How many Down keys highlight the entry with the id, counted as the menu's keys move: over the
    items that can be chosen or open a submenu. */
int downKeysTo (const juce::PopupMenu& menu, int itemId)
{
    int keys = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const bool reachable = item.subMenu != nullptr ? item.isEnabled
                                                       : item.isEnabled && item.itemID != 0 && ! item.isSectionHeader;
        keys += reachable ? 1 : 0;

        if (item.itemID == itemId)
            return keys;
    }

    ADD_FAILURE() << "no item " << itemId;
    return 0;
}
} // namespace

TEST (StandaloneMpeDefaultsBrushRun, SaysWhereItClicks)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_PRINT_POINTS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_mpe_defaults_brush_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& roll = rig.open().roll;
    roll.createComponentSnapshot (roll.getLocalBounds());
    ASSERT_FALSE (roll.topStrip.gridButtonBounds.isEmpty());

    constexpr int kMpeDefaultsItem = 21;
    const auto card = MpeDefaultsLayout::make (roll.getLocalBounds().toFloat(), 1.0f);
    const auto& pressure = card.sliders[0];
    const juce::Point<float> half (pressure.getX() + pressure.getWidth() * 0.5f, pressure.getCentreY());

    // The Pencil's note a little right of beat 8 on row 72; the stroke along row 60 from beat 2 to 4.
    const juce::Point<float> pencil (roll.beatToX (8.0) + 3.0f, nvtest::rowMiddle (roll, 72));
    const juce::Point<float> strokeFrom (roll.beatToX (2.0), nvtest::rowMiddle (roll, 60));
    const juce::Point<float> strokeTo (roll.beatToX (4.0), nvtest::rowMiddle (roll, 60));

    for (const auto p : { pencil, strokeFrom, strokeTo })
        ASSERT_TRUE (roll.getGridArea().contains (p)) << "on screen";

    ASSERT_EQ (roll.yToPitch (strokeFrom.y), 60);
    ASSERT_EQ (roll.buildGridMenu().getNumItems() > 0, true);
    const int downs = downKeysTo (roll.buildGridMenu(), kMpeDefaultsItem);
    ASSERT_GT (downs, 0);

    const auto at = [] (juce::Point<float> p) { return p.roundToInt(); };
    nvtest::printRunPoints ({ roll.topStrip.gridButtonBounds.getCentre().roundToInt(), { downs, 0 },
                              at (card.manualMode.getCentre()), at (half), at (card.close.getCentre()),
                              at (pencil), at (strokeFrom), at (strokeTo) });
}

TEST (StandaloneMpeDefaultsBrushRun, ThePencilNoteHasHalfPressureAndTheStrokeBecameALevelNote)
{
    if (juce::SystemStats::getEnvironmentVariable ("NV_E2E_SAVED_SETTINGS", {}).isEmpty())
        GTEST_SKIP() << "run by standalone_mpe_defaults_brush_e2e.sh";

    const auto saved = nvtest::savedNotes();
    ASSERT_TRUE (saved.has_value()) << "no saved plug-in state";
    auto notes = *saved;
    ASSERT_EQ (notes.size(), 2u);
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });

    const auto& stroke = notes[0];
    EXPECT_EQ (stroke.noteNumber, 60);
    EXPECT_NEAR (stroke.startBeat, 2.0, 1e-9);
    EXPECT_NEAR (stroke.lengthBeats, 2.0, 0.05);
    // Level: both points at one value, the row's centre as near as a pixel of the pointer gets.
    ASSERT_EQ (stroke.pitchPoints.size(), 2u);
    EXPECT_NEAR (stroke.pitchPoints[0].value, 0.0, 0.05);
    EXPECT_DOUBLE_EQ (stroke.pitchPoints[1].value, stroke.pitchPoints[0].value);

    const auto& pencil = notes[1];
    EXPECT_EQ (pencil.noteNumber, 72);
    ASSERT_EQ (pencil.pressurePoints.size(), 2u);
    EXPECT_EQ (pencil.pressurePoints[0].time, 0.0);
    EXPECT_NEAR (pencil.pressurePoints[0].value, 0.5, 0.01);
    EXPECT_EQ (pencil.pressurePoints[1].time, 1.0);
    EXPECT_NEAR (pencil.pressurePoints[1].value, 0.5, 0.01);
}
