/*
 * Gestures on the curve of a focused note are checked against the points stored in that note. A
 * test gives the note its points in the store, syncs the roll's note cache, sets the focus and
 * opens the panel on the curve's kind; then it clicks, drags or answers a kept menu and reads the
 * note again. Point times are fractions of the note, from 0 at its start to 1 at its end, so each
 * is turned into a pixel or a beat before it is compared with the grid.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"

// The notes' pressure, slide and pan curves in the EXPRESSION panel: the point menu, deleting,
// the box, and single and group drags.

namespace nvtest
{
// Every test that uses these helpers keeps to a note from beat 1 with a length of 4 beats, because
// xOf is fixed to that span.
class PianoRollEditorCurveEdits : public ExpressionEditingFixture
{
public:
    /** A focused note from beat 1 to 5 (x 146 .. 546) with the pressure curve, shown. */
    int focusedNoteWithPressure (const CurvePointList& points)
    {
        // The order matters: the points go to the store first, the sync then brings them into the
        // roll's cache, and only after that is the note focused and its pressure lane, kind 1,
        // opened.
        const int id = addNote (60, 1.0, 4.0);
        store().setPressurePoints (id, points);
        roll.syncNoteCache();
        roll.selection.focusNoteId = id;
        openPanel (1);
        return id;
    }

    // Turns a point's time into a pixel: the note's 4 beats take 400 px, so t 0.5 is x 346, which
    // is beat 3.
    static float xOf (double t) { return 146.0f + 400.0f * static_cast<float> (t); }

    void rightClick (float x, float y)
    {
        mouse.press (x, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (x, y);
    }

    CurvePointList pressure (int id) const { return noteOf (id).pressurePoints; }
};

TEST_F (PianoRollEditorCurveEdits, TheFirstPointAndATwoPointCurveKeepTheirPointsAndOfferTheMenu)
{
    struct Case
    {
        CurvePointList curve;
        int index;
        juce::String copyItem;  // empty: the point is deleted at once
    };

    const CurvePointList three { CurvePoint (0.0, 0.5), CurvePoint (0.5, 0.2), CurvePoint (1.0, 0.8) };
    const CurvePointList two { CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.5) };

    // 0.5 is 63.5 of 127, offered as 64.
    for (const auto& c : { Case { three, 0, "2 Copy value (64)" }, Case { two, 1, "2 Copy value (64)" },
                           Case { two, 0, "2 Copy value (38)" }, Case { three, 1, {} } })
    {
        // The presenter only ever appends, so the list is emptied to make the count below stand
        // for this case alone.
        menus.clear();
        const int id = focusedNoteWithPressure (c.curve);
        const auto& p = c.curve[static_cast<size_t> (c.index)];

        rightClick (xOf (p.time), yOfValue (p.value));

        const bool deleted = c.copyItem.isEmpty();
        EXPECT_EQ (pressure (id).size(), c.curve.size() - (deleted ? 1u : 0u)) << c.index;
        ASSERT_EQ (menus.size(), deleted ? 0u : 1u) << c.index;

        if (! deleted)
        {
            const auto items = itemsOf (menus.front().menu);
            EXPECT_NE (std::find (items.begin(), items.end(), c.copyItem), items.end()) << c.copyItem;
        }
    }
}

TEST_F (PianoRollEditorCurveEdits, ACopiedValueIsPastedToTheSelectedPoints)
{
    const int id = focusedNoteWithPressure (
        { CurvePoint (0.0, 0.5), CurvePoint (0.25, 0.2), CurvePoint (0.5, 0.3), CurvePoint (1.0, 0.9) });

    // The first point cannot be deleted by a right press, which makes it a sure way to get the
    // menu with the copy entry.
    rightClick (xOf (0.0), yOfValue (0.5));
    menus.back().choose (2);

    mouse.click (xOf (0.25), yOfValue (0.2));
    mouse.click (xOf (0.5), yOfValue (0.3), RollMouseDriver::shift());
    // The press is on a point that is already selected, so the selection of two is kept and the
    // paste entry names both.
    rightClick (xOf (0.5), yOfValue (0.3));

    const auto items = itemsOf (menus.back().menu);
    EXPECT_NE (std::find (items.begin(), items.end(), "3 Paste value (64) to 2 points"), items.end());
    menus.back().choose (3);

    const auto points = pressure (id);
    // The exact value is pasted, not the rounded number in the menu: 64 / 127 would be about
    // 0.504. The last point was not selected and keeps its own value.
    EXPECT_DOUBLE_EQ (points[1].value, 0.5);
    EXPECT_DOUBLE_EQ (points[2].value, 0.5);
    EXPECT_DOUBLE_EQ (points[3].value, 0.9);
}

TEST_F (PianoRollEditorCurveEdits, ACopiedValueStaysForOtherNotesAndCurveKinds)
{
    const int first = focusedNoteWithPressure ({ CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.2) });
    // A curve of two points offers the menu for its last point as well. The value shown is 0.2 x
    // 127 = 25.4, rounded to 25.
    rightClick (xOf (1.0), yOfValue (0.2));
    EXPECT_EQ (itemsOf (menus.back().menu), (std::vector<juce::String> { "1 Delete 1 point", "-", "2 Copy value (25)" }))
        << "no paste before a copy";

    rightClick (xOf (0.0), yOfValue (0.5));
    menus.back().choose (2);

    // Another note's slide curve: the copied value is offered there and pasted.
    const int second = addNote (72, 1.0, 4.0);
    store().setSlidePoints (second, { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9) });
    roll.syncNoteCache();
    roll.selection.focusNoteId = second;
    // The focus is set directly here, not by a click, so the point selected on the first note is
    // dropped by hand before the second note's curve is shown.
    roll.expressionPanel.exprSelectedPoints.clear();
    openPanel (2);

    rightClick (xOf (1.0), yOfValue (0.9));
    const auto items = itemsOf (menus.back().menu);
    EXPECT_NE (std::find (items.begin(), items.end(), "3 Paste value (64) to 1 point"), items.end());
    menus.back().choose (3);

    EXPECT_DOUBLE_EQ (noteOf (second).slidePoints[1].value, 0.5);
    EXPECT_DOUBLE_EQ (noteOf (first).pressurePoints[1].value, 0.2);
}

TEST_F (PianoRollEditorCurveEdits, DeletingEveryPointOfACurveLeavesTwo)
{
    const int id = focusedNoteWithPressure (
        { CurvePoint (0.0, 0.5), CurvePoint (0.25, 0.2), CurvePoint (0.5, 0.3), CurvePoint (1.0, 0.9) });

    // The box starts 6 px before the note and ends 6 px after it, so that the points at its very
    // start and end are inside too.
    mouse.dragFromTo (xOf (0.0) - 6.0f, body().getY() + 2.0f, xOf (1.0) + 6.0f, body().getBottom() - 2.0f,
                      RollMouseDriver::ctrl());
    ASSERT_EQ (roll.expressionPanel.exprSelectedPoints.size(), 4u);

    rightClick (xOf (0.5), yOfValue (0.3));
    const auto items = itemsOf (menus.back().menu);
    EXPECT_EQ (items.front(), "1 Delete 4 points");
    EXPECT_EQ (items.back(), "5 Simplify 4 points  (Ctrl+Q)");

    menus.back().choose (1);
    // The entry counts four points, but a curve keeps at least two. Which two remain is left open
    // here; only the count and the emptied selection are checked.
    EXPECT_EQ (pressure (id).size(), 2u);
    EXPECT_TRUE (roll.expressionPanel.exprSelectedPoints.empty());
}

TEST_F (PianoRollEditorCurveEdits, ASingleDragSnapsAndAGroupDragDoesNot)
{
    const int id = focusedNoteWithPressure (
        { CurvePoint (0.0, 0.5), CurvePoint (0.5, 0.5), CurvePoint (0.75, 0.5), CurvePoint (1.0, 0.5) });

    // Beat 1 + 0.43 x 4 = 2.72 goes to the quarter beat 2.75.
    mouse.dragFromTo (xOf (0.5), yOfValue (0.5), xOf (0.43), yOfValue (0.5));
    // Snapping works in beats of the roll, not in fractions of the note: beat 2.75 is (2.75 - 1) /
    // 4 = 0.4375 of it.
    EXPECT_DOUBLE_EQ (pressure (id)[1].time, 0.4375);

    // The point just dragged is still selected, so one Shift click is enough to make the group of
    // two.
    mouse.click (xOf (0.75), yOfValue (0.5), RollMouseDriver::shift());
    ASSERT_EQ (roll.expressionPanel.exprSelectedPoints, (std::set<int> { 1, 2 }));
    // Both points move by -0.03, which is 12 px. The dragged one ends at beat 2.63, off the
    // quarter-beat grid; snapping would have put it back on 2.75, where it started.
    mouse.dragFromTo (xOf (0.4375), yOfValue (0.5), xOf (0.4075), yOfValue (0.5));

    const auto points = pressure (id);
    EXPECT_NEAR (points[1].time, 0.4075, 1e-6);
    EXPECT_NEAR (points[2].time, 0.72, 1e-6);
}

TEST_F (PianoRollEditorCurveEdits, ADraggedPressurePointBecomesAutosPressureEvenInManual)
{
    const int id = focusedNoteWithPressure ({ CurvePoint (0.0, 0.5), CurvePoint (0.5, 0.5), CurvePoint (1.0, 0.5) });
    // Mode 1 is Manual. Its three values differ from what the drag produces, so a write to the
    // wrong set would show.
    roll.tools.expressionDefaultsMode = 1;
    roll.tools.manualExpressionDefaults = { 0.9, 0.1, 0.2 };

    mouse.dragFromTo (xOf (0.5), yOfValue (0.5), xOf (0.5), yOfValue (0.25));
    EXPECT_NEAR (pressure (id)[1].value, 0.25, 0.01);
    // Compared with the value the drag really stored, so the pixel the pointer landed on does not
    // matter. Only the pressure entry, index 0, changes; the next one keeps its 0.5.
    EXPECT_NEAR (roll.tools.autoExpressionDefaults[0], pressure (id)[1].value, 1e-9);
    EXPECT_EQ (roll.tools.autoExpressionDefaults[1], 0.5);
    EXPECT_EQ (roll.tools.manualExpressionDefaults, (std::array<double, 3> { 0.9, 0.1, 0.2 })) << "Manual stays as set";
}

TEST_F (PianoRollEditorCurveEdits, TheBoxSelectsOnlyTheFocusedNotesPoints)
{
    const int focus = focusedNoteWithPressure ({ CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) });
    const int other = addNote (64, 1.0, 4.0);
    // The other note covers the same beats and is selected too, so its points lie inside the same
    // box. It has three of them: had they been counted, index 2 would turn up in the selection.
    store().setPressurePoints (other, { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.4), CurvePoint (1.0, 0.2) });
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { focus, other };

    mouse.dragFromTo (xOf (0.0) - 6.0f, body().getY() + 2.0f, xOf (1.0) + 6.0f, body().getBottom() - 2.0f,
                      RollMouseDriver::ctrl());

    EXPECT_EQ (roll.expressionPanel.exprSelectedPointsNoteId, focus);
    EXPECT_EQ (roll.expressionPanel.exprSelectedPoints, (std::set<int> { 0, 1 }));
}

TEST_F (PianoRollEditorCurveEdits, AGroupDraggedAtAnUnselectedPointKeepsOrderAndSelection)
{
    const int id = focusedNoteWithPressure ({ CurvePoint (0.0, 0.5), CurvePoint (0.2, 0.2), CurvePoint (0.3, 0.3),
                                              CurvePoint (0.6, 0.8), CurvePoint (1.0, 0.5) });
    mouse.click (xOf (0.2), yOfValue (0.2));
    mouse.click (xOf (0.3), yOfValue (0.3), RollMouseDriver::shift());

    mouse.press (xOf (0.2), yOfValue (0.2));
    mouse.drag (xOf (0.9), yOfValue (0.2));
    // A second move while the group is already stopped: the limit has to hold without the points
    // creeping on or bunching up.
    mouse.drag (xOf (0.95), yOfValue (0.2));
    mouse.release (xOf (0.95), yOfValue (0.2));

    const auto points = pressure (id);
    ASSERT_EQ (points.size(), 5u);
    // The later point stops at 0.599, a thousandth before its neighbour at 0.6, so the group moves
    // by 0.299 and the earlier one goes from 0.2 to 0.499. As no point passes another, indices 1
    // and 2 still name the same points after the drag.
    EXPECT_NEAR (points[1].time, 0.499, 1e-9);
    EXPECT_NEAR (points[2].time, 0.599, 1e-9);
    EXPECT_DOUBLE_EQ (points[3].time, 0.6);
    EXPECT_NEAR (points[1].value, 0.2, 0.01);
    EXPECT_DOUBLE_EQ (points[3].value, 0.8);
    EXPECT_EQ (roll.expressionPanel.exprSelectedPoints, (std::set<int> { 1, 2 }));
}
} // namespace nvtest
