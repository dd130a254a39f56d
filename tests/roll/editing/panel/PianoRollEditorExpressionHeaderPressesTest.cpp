/*
 * Presses on the strip between the grid and the panel, and on the ruler below it, are checked
 * through the state they switch. Positions come from the roll's own header layout or from
 * distances to its right edge, and the results are read from the view, the tools, the panel's
 * state or the menus the fixture keeps. What a spot does depends on the lane shown and on whether
 * the panel is open, so a test sets these before it asks for a layout or presses.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"

#include <cmath>

// The EXPRESSION panel's header strip, open and closed, and its ruler's paste cursors and ranges.

namespace nvtest
{
class PianoRollEditorExpressionHeaderPresses : public ExpressionEditingFixture
{
public:
    // The roll's width in pixels; the buttons at the right end of the strip are aimed at by their
    // distance from it.
    static constexpr float W = 846.0f;
};

TEST_F (PianoRollEditorExpressionHeaderPresses, APressBetweenTwoTabsChangesNothingAndDrawsNothing)
{
    const auto layout = roll.getExpressionHeaderLayout();
    // Two pixels past the first tab. The assertion makes sure this is still a gap, as the test
    // would otherwise press the second tab.
    const float gapX = layout.curveTabs[0].getRight() + 2.0f;
    ASSERT_LT (gapX, layout.curveTabs[1].getX());

    mouse.press (gapX, headerMiddle());
    EXPECT_EQ (roll.view.expressionLaneKind, 0);
    // Counted before the release, so that it speaks for the press alone. The fixture opens the
    // panel by writing the view's fields, which leaves the count at zero until here.
    EXPECT_EQ (repaintCount, 0);
    mouse.release (gapX, headerMiddle());

    // The tab's own edges take the press (presses come in whole pixels).
    mouse.click (std::ceil (layout.curveTabs[2].getX()), headerMiddle());
    EXPECT_EQ (roll.view.expressionLaneKind, 2);
    EXPECT_GT (repaintCount, 0);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, TheLaneButtonsSitWhereTheShownLaneHasThem)
{
    const int laneId = addLane ({ CurvePoint (0.0, 0.5) });
    auto& ex = roll.expressionPanel;

    // One button: the lane kind that is shown, its distance from the right edge, and a reader for
    // the state it switches.
    struct Case
    {
        int kind;
        float fromRight;
        std::function<bool()> state;
    };

    // On a CC lane "Lock" takes the place of the curves' Rec, and Rec and Simp stand 50 px further left.
    const Case cases[] {
        { 0, 30.0f, [&] { return ex.velocityRecArm; } },
        { 1, 30.0f, [&] { return ex.expressionSnap; } },
        { 1, 80.0f, [&] { return ex.pressureRecArm; } },
        { 3, 80.0f, [&] { return ex.panRecArm; } },
        { 4, 30.0f, [&] { return ex.expressionSnap; } },
        { 4, 80.0f, [&] { return roll.view.ccPointsFollowNotes; } },
        { 4, 130.0f, [&] { return roll.tools.armedLanes[laneId]; } },
    };

    for (const auto& c : cases)
    {
        openPanel (c.kind, laneId);
        // Compared with the state just before the click rather than with a fixed value, because
        // expressionSnap is switched by two of the cases and starts the second one changed.
        const bool before = c.state();
        mouse.click (W - c.fromRight, headerMiddle());
        EXPECT_NE (c.state(), before) << "lane " << c.kind << ", " << c.fromRight << " px from the right";
    }

    // Velocity: Strike and Release.
    openPanel (0);
    // Read only after the velocity lane is shown again, since the last case left the panel on a CC
    // lane.
    const auto layout = roll.getExpressionHeaderLayout();
    mouse.click (layout.releaseButton.getCentreX(), headerMiddle());
    EXPECT_EQ (ex.velocityEditMode, 1);
    // The button's right edge still counts as part of it, so this press brings the mode back from
    // 1 to 0.
    mouse.click (layout.strikeButton.getRight(), headerMiddle());
    EXPECT_EQ (ex.velocityEditMode, 0);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, SimpOpensTheLanesSimplify)
{
    const int laneId = addLane ({ CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9), CurvePoint (2.0, 0.2),
                                  CurvePoint (3.0, 0.8), CurvePoint (4.0, 0.3) });
    openPanel (4, laneId);

    // On a CC lane Simp is reached 176 px from the right edge, at x 670. The points go up and
    // down, so the lane has a shape to simplify when the dialog opens.
    mouse.click (W - 176.0f, headerMiddle());
    EXPECT_NE (roll.dialogs.simplifyDialog, nullptr);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, LaneTabsShowALaneAndThePlusAddsOne)
{
    const int first = addLane ({ CurvePoint (0.0, 0.5) });
    const int second = addLane ({ CurvePoint (0.0, 0.5) });
    auto layout = roll.getExpressionHeaderLayout();

    mouse.click (layout.ccLaneTabs[1].getCentreX(), headerMiddle());
    EXPECT_EQ (roll.view.expressionLaneKind, 4);
    // Despite its name, expressionLaneIndex holds the lane's id, so it is compared with what
    // addLane returned and not with the tab's position.
    EXPECT_EQ (roll.view.expressionLaneIndex, second);

    // The right button asks for the lane's menu and leaves the tab alone.
    mouse.press (layout.ccLaneTabs[0].getCentreX(), headerMiddle(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (layout.ccLaneTabs[0].getCentreX(), headerMiddle());
    EXPECT_EQ (roll.view.expressionLaneIndex, second);
    // Without two different ids, the check above could not tell whether the right press had
    // switched to the first tab.
    ASSERT_NE (first, second);
    ASSERT_EQ (menus.size(), 1u);
    menus.clear();

    // The earlier layout was taken while the velocity lane was shown; now a CC lane is open, so
    // the plus button is looked up again.
    layout = roll.getExpressionHeaderLayout();
    mouse.click (layout.addLaneButton.getCentreX(), headerMiddle());
    ASSERT_EQ (menus.size(), 1u);
    const auto items = itemsOf (menus.front().menu);
    EXPECT_EQ (items.front(), "3 Learn...");
    EXPECT_EQ (items.back(), "2 Channel Pressure (Aftertouch)");

    // The ids do not follow the order of the rows: Learn comes first with 3, while 1 adds a pitch
    // bend lane. The new lane is appended after the other two and shown at once.
    menus.front().choose (1);
    const auto lanes = store().copyCcLanes();
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_EQ (lanes.back().ccNumber, CcLane::kPitchBend);
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes.back().id);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, TheTitleClosesThePanel)
{
    mouse.click (20.0f, headerMiddle());
    EXPECT_FALSE (roll.view.expressionPanelOpen);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, WithThePanelClosedTheSnapToolbarTakesThePress)
{
    // Both fields are set because the panel has an open flag and a separate animation position;
    // with the latter at 0 it is fully closed. The height y is taken afterwards, as headerMiddle
    // follows the bottom of the grid area.
    roll.view.expressionPanelOpen = false;
    roll.view.expressionPanelAnim = 0.0f;
    const float y = headerMiddle();
    auto& ex = roll.expressionPanel;
    // Left of the playback-mode box, which lies over the middle of the roll's bottom edge.
    ex.timeSnapItemBounds = { 100.0f, y - 12.0f, 80.0f, 24.0f };
    ex.pitchSnapItemBounds = { 190.0f, y - 12.0f, 80.0f, 24.0f };
    ex.scaleLockItemBounds = { 170.0f, y - 12.0f, 60.0f, 24.0f };
    const bool timeSnap = roll.timeline.timeSnapEnabled;
    const bool pitchSnap = roll.timeline.pitchSnapEnabled;

    // Where the scale lock overlaps a snap item, the scale lock wins.
    mouse.click (175.0f, y);
    mouse.click (200.0f, y);
    EXPECT_EQ (roll.timeline.timeSnapEnabled, timeSnap);
    EXPECT_EQ (roll.timeline.pitchSnapEnabled, pitchSnap);
    EXPECT_TRUE (menus.empty());

    // x 120 lies on time snap alone, so this click switches it. The menu opened next shows it as
    // Off for that reason.
    mouse.click (120.0f, y);
    EXPECT_NE (roll.timeline.timeSnapEnabled, timeSnap);

    // x 250 is on the pitch item, past the scale lock. The right button opens the menu instead of
    // switching, so pitch snapping is still On in its text.
    mouse.press (250.0f, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (250.0f, y);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus.front().menu),
               (std::vector<juce::String> { "1 Time Snapping  (Off)", "2 Pitch Snapping  (On)", "-", "3 Tuning Snap..." }));
    EXPECT_EQ (menus.front().minimumWidth, 180);

    menus.front().choose (3);
    EXPECT_TRUE (roll.panels.tuningSnapPanelOpen) << "the entry opens the Tuning Snap card";
}

//==================================================================================================
// The ruler.

TEST_F (PianoRollEditorExpressionHeaderPresses, TheCcRulerSelectsPointsInARangeAndPlacesThePasteCursor)
{
    const int laneId = addLane ({ CurvePoint (1.0, 0.5), CurvePoint (2.0, 0.5), CurvePoint (3.0, 0.5) });
    openPanel (4, laneId);
    const float y = ruler().getCentreY();
    // A reference, so every check below reads the panel's present state after the gesture before
    // it.
    const auto& ex = roll.expressionPanel;
    const auto rightDrag = [&] (double fromBeat, double toBeat, juce::ModifierKeys keys = {}) {
        mouse.press (xAt (fromBeat), y, keys, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.drag (xAt (toBeat), y, keys);
        mouse.release (xAt (toBeat), y);
    };

    // Shorter than a hundredth of a beat: the range goes, nothing is selected.
    rightDrag (1.5, 1.505, RollMouseDriver::alt());
    EXPECT_FALSE (ex.ccRangeSelectionShown);
    EXPECT_TRUE (ex.ccSelectedPoints.empty());

    // The range from 1.5 to 3.25 holds the points at beats 2 and 3 and leaves out the one at beat
    // 1, so indices 1 and 2 are selected.
    rightDrag (1.5, 3.25);
    EXPECT_TRUE (ex.ccRangeSelectionShown);
    EXPECT_EQ (ex.ccSelectedPoints, (std::set<int> { 1, 2 }));
    EXPECT_EQ (ex.ccSelectedPointsLaneId, laneId);

    // The paste cursor stays at beat 0 left of it, and lands on the grid unless Alt frees it.
    mouse.press (xAt (1.0), y);
    mouse.drag (xAt (0.0) - 30.0f, y);
    EXPECT_DOUBLE_EQ (ex.ccPasteCursorBeat, 0.0);
    // Beat 1.13 is 0.12 from 1.25 and 0.13 from 1.0, so on quarter beats it goes to 1.25. With Alt
    // the next move keeps 1.13, apart from the rounding of pixel positions.
    mouse.drag (xAt (1.13), y);
    EXPECT_DOUBLE_EQ (ex.ccPasteCursorBeat, 1.25);
    mouse.drag (xAt (1.13), y, RollMouseDriver::alt());
    EXPECT_NEAR (ex.ccPasteCursorBeat, 1.13, 1e-4);
    mouse.release (xAt (1.13), y);
    EXPECT_TRUE (ex.ccPasteCursorShown);
    // Placing the cursor with the left button also ends the range left by the right drag.
    EXPECT_FALSE (ex.ccRangeSelectionShown);
}

TEST_F (PianoRollEditorExpressionHeaderPresses, TheCurveRulerSelectsTheFocusedNotesPointsInARange)
{
    const int id = addNote (60, 1.0, 4.0);
    store().setSlidePoints (id, { CurvePoint (0.0, 0.5), CurvePoint (0.3, 0.2), CurvePoint (0.6, 0.8), CurvePoint (1.0, 0.5) });
    // The slide points were written straight to the store, so the roll has to take them into its
    // cache before the ruler can find them.
    roll.syncNoteCache();
    roll.selection.focusNoteId = id;
    openPanel (2);
    const float y = ruler().getCentreY();
    const auto& ex = roll.expressionPanel;

    // Half a thousandth of the note is too little for a range.
    const auto alt = RollMouseDriver::alt();
    mouse.press (xAt (2.0), y, alt, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.drag (xAt (2.0) + 0.5f, y, alt);
    mouse.release (xAt (2.0) + 0.5f, y);
    EXPECT_FALSE (ex.exprRangeSelectionShown);

    // Beats 2.0 and 3.5 are (2.0 - 1) / 4 = 0.25 and (3.5 - 1) / 4 = 0.625 of the note. The points
    // at 0.3 and 0.6 lie between them, while those at the note's start and end do not.
    mouse.press (xAt (2.0), y, {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.drag (xAt (3.5), y);
    mouse.release (xAt (3.5), y);
    EXPECT_TRUE (ex.exprRangeSelectionShown);
    EXPECT_EQ (ex.exprSelectedPointsNoteId, id);
    EXPECT_EQ (ex.exprSelectedPoints, (std::set<int> { 1, 2 }));
}
} // namespace nvtest
