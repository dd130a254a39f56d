#include "roll/editing/RollEditingFixture.h"
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/overlays/RollNotices.h"

// Presses on what the roll paints over the grid: the quick bar, the help and link buttons and
// the shortcuts sheet take the presses on them, so none reaches the Pencil and draws a note
// hidden under a button.

namespace nvtest
{
class PianoRollEditorOverlayPresses : public RollEditingFixture
{
public:
    /** Paints a frame, as the screen would, so the painters store what they drew. */
    void paintOnce() { snapshotOf (roll); }

    /** A click in the middle of the rectangle adds no note and no undo step. */
    void expectClickAddsNothing (juce::Rectangle<float> area, const std::string& what)
    {
        ASSERT_FALSE (area.isEmpty()) << what;
        mouse.click (area.getCentreX(), area.getCentreY());
        EXPECT_TRUE (notes().empty()) << what;
        EXPECT_FALSE (store().canUndo()) << what;
    }
};

TEST_F (PianoRollEditorOverlayPresses, TheQuickBarAndTheHelpAndLinkButtonsAddNoNote)
{
    paintOnce();
    const auto& bar = roll.quickBar;

    for (size_t k = 0; k < bar.quickBarButtonBounds.size(); ++k)
        expectClickAddsNothing (bar.quickBarButtonBounds[k], "action button " + std::to_string (k));

    expectClickAddsNothing (bar.flipButtonBounds[0], "flip button");
    expectClickAddsNothing (roll.notices.linkButtonRect, "link button");
    expectClickAddsNothing (roll.notices.helpButtonRect, "help button");

    // The tab collapses the bar (a preference); a second press brings it back for later tests.
    const auto tab = bar.quickBarTabBounds;
    expectClickAddsNothing (tab, "collapse tab");
    EXPECT_TRUE (roll.tools.quickBarCollapsed);
    mouse.click (tab.getCentreX(), tab.getCentreY());
    EXPECT_FALSE (roll.tools.quickBarCollapsed);

    // Armed for recording, the REC ARMED badge stands over the grid.
    processor.midiTakeRecorder.recordMidiNotes = true;
    paintOnce();
    expectClickAddsNothing (roll.tick.recArmedBadgeBounds, "REC ARMED badge");
    processor.midiTakeRecorder.recordMidiNotes = false;

    // Beside them the Pencil draws as ever.
    mouse.click (xAt (2.0), yAt (60));
    EXPECT_EQ (notes().size(), 1u);
}

TEST_F (PianoRollEditorOverlayPresses, TheShortcutsSheetTakesEveryPressAndOneOutsideClosesIt)
{
    roll.showShortcutEditor();
    paintOnce();
    expectClickAddsNothing (roll.shortcuts.doneButtonRect, "Done");
    expectClickAddsNothing (roll.shortcuts.resetDefaultsRect, "Reset Defaults");
    EXPECT_TRUE (roll.panels.shortcutsPanelOpen);

    // The veil around the sheet: the press closes it and draws nothing.
    mouse.click (10.0f, 300.0f);
    EXPECT_FALSE (roll.panels.shortcutsPanelOpen);
    EXPECT_TRUE (notes().empty());

    // The button in the grid's corner opens and closes it.
    const auto corner = RollNotices::shortcutsButton (roll.getGridArea(), 1.0f);
    expectClickAddsNothing (corner, "shortcuts button");
    EXPECT_TRUE (roll.panels.shortcutsPanelOpen);
    mouse.click (corner.getCentreX(), corner.getCentreY());
    EXPECT_FALSE (roll.panels.shortcutsPanelOpen);
}
} // namespace nvtest
