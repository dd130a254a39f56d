/*
 * The tests run the roll's simplify commands through its key handler and opener methods, then read
 * the outcome from the dialog's fields, the notices and the note store. A test that loops over
 * cases calls startOver first, because one roll and one store serve all of its cases. Notes get
 * their curves from dense(), and the point counts tell which curve a command took. The dialog is
 * then worked through its callbacks or pointer methods, and panel() is asked again after an
 * opening or closing, since a pointer taken earlier belongs to the earlier dialog.
 */
#include "roll/editing/panel/ExpressionEditingFixture.h"
#include "roll/editing/RollMouseDriver.h"
#include "support/MessageQueue.h"
#include "transforms/DismissTransformDialog.h"
#include "transforms/SimplifyDialog.h"
#include "ui/foundation/ScopedUiScale.h"

#include <cmath>
#include <functional>
#include <set>

// The roll's Simplify commands: which one Ctrl+Q picks, what each opener checks and shows, and
// that Cancel, or Apply and one undo, gives every curve back exactly.

namespace nvtest
{
class PianoRollEditorSimplifyCommands : public ExpressionEditingFixture
{
public:
    // The expected panel bounds depend on this size: a panel 340 wide in a roll of 1000 starts at
    // x = (1000 - 340) / 2 = 330.
    PianoRollEditorSimplifyCommands() { roll.setSize (1000, 600); }

    /** n points over the note with values that wander, so every point carries some shape. */
    static CurvePointList dense (int n, double scale = 1.0)
    {
        CurvePointList points;

        for (int i = 0; i < n; ++i)
        {
            // Times run from 0 to 1 with both ends included, so 5 points lie at 0, 0.25, 0.5, 0.75
            // and 1. A single point sits at 0, which also avoids dividing by n - 1 = 0.
            const double t = n > 1 ? (double) i / (double) (n - 1) : 0.0;
            // The wave stays within 0.1 to 0.9 before scaling, so a scale of 0.5 keeps a pressure
            // or lane curve between 0.05 and 0.45. Adding i inside the cosine makes neighbouring
            // points differ even when they are close in time.
            points.push_back (CurvePoint (t, scale * (0.5 + 0.4 * std::sin (t * 11.0) * std::cos (t * 3.0 + i))));
        }

        return points;
    }

    // Goes through the roll's own key handler, so the result tells whether the roll took the key,
    // not just whether a dialog came up.
    bool ctrlQ() { return roll.keyPressed (juce::KeyPress ('q', RollMouseDriver::ctrl(), 'q')); }

    // Null when the slot is empty or holds another kind of dialog, so tests use it both to find
    // the panel and to prove that none is open.
    SimplifyDialog* panel() const { return dynamic_cast<SimplifyDialog*> (roll.dialogs.simplifyDialog.get()); }

    /** Closes any panel and forgets what earlier simplifies remembered. */
    void startOver()
    {
        dismissSimplifyDialog (roll.dialogs.simplifyDialog);
        // The remembered amount goes with the live simplify. Without this a case that expects the
        // three-quarter default would start at the amount of the case before it.
        roll.liveSimplify.reset();
        store().clearNotes();
        roll.selection = {};
        roll.expressionPanel.exprSelectedPoints.clear();
        roll.expressionPanel.exprSelectedPointsNoteId = -1;
        roll.tools.currentTool = RollToolState::pencilTool;
        roll.view.expressionPanelOpen = false;
        roll.view.expressionLaneKind = 0;
        roll.view.expressionLaneIndex = -1;
        // Runs after the store is emptied, so the roll's cache does not keep the notes of the
        // previous case.
        roll.syncNoteCache();
    }

    // Members are set up before the constructor's body, so the scale already holds when setSize
    // runs, and it stays until the fixture goes. The pixel bounds expected below count on that.
    ScopedUiScale scale { 100 };
};

TEST_F (PianoRollEditorSimplifyCommands, CtrlQPicksTheSimplifyThatFitsTheSelection)
{
    // The notes and the lane are made anew for each case, after the table is built, so the lambdas
    // receive their ids as an argument instead of capturing them.
    struct Ids { int a = -1, b = -1, lane = -1; };
    struct Case
    {
        const char* name;
        std::function<void (const Ids&)> arrange;
        bool handled;
        int curves = 0;
        int points = 0;
        std::function<void (const Ids&)> check = nullptr;
    };

    auto& sel = roll.selection;
    // Asks the roll each time, because startOver throws the live simplify away between cases and a
    // reference kept from an earlier one would dangle. The lambda returns the state by value.
    const auto& simplifyState = [this] { return roll.getLiveSimplify().getState(); };

    const Case cases[] {
        { "lanes shown, a lane selected, no note",
          [&] (const Ids& ids) { openPanel (4, ids.lane); }, true, 1, 5,
          [&] (const Ids& ids) { EXPECT_EQ (simplifyState().simplifiedLaneId, ids.lane); } },
        { "Point tool, 3 points of one note: that run",
          [&] (const Ids& ids)
          {
              roll.tools.currentTool = RollToolState::pointTool;
              // Three points are the fewest that can be simplified, and they count as the whole
              // job here: the panel reports 3 points, not the note's 8.
              for (int i : { 2, 3, 4 })
                  sel.selectedPoints.insert (ids.a, i);
          },
          true, 1, 3,
          [&] (const Ids& ids) { EXPECT_EQ (simplifyState().savedPitchPoints.count (ids.a), 1u); } },
        { "points on two notes: both selected, whole curves",
          [&] (const Ids& ids)
          {
              // No note is selected beforehand, so the check on selectedNoteIds proves that the
              // command itself selected the two owners. Both curves are then taken whole, 8 and 6
              // points.
              roll.tools.currentTool = RollToolState::pointTool;
              sel.selectedPoints.insert (ids.a, 1);
              sel.selectedPoints.insert (ids.b, 2);
          },
          true, 2, 8 + 6,
          [&] (const Ids& ids) { EXPECT_EQ (sel.selectedNoteIds, (std::set<int> { ids.a, ids.b })); } },
        { "2 points of one note: the pitch command on the selected note",
          [&] (const Ids& ids)
          {
              // Two points are too few for a run of their own, so the command falls back to the
              // selected note and takes its 8 points.
              roll.tools.currentTool = RollToolState::pointTool;
              sel.selectedPoints.insert (ids.a, 1);
              sel.selectedPoints.insert (ids.a, 2);
              sel.selectedNoteIds = { ids.a };
          },
          true, 1, 8 },
        { "no note selected or focused: not handled", [] (const Ids&) {}, false },
        { "expression points selected: that curve",
          [&] (const Ids& ids)
          {
              sel.selectedNoteIds = { ids.a };
              openPanel (1);
              roll.expressionPanel.exprSelectedPoints = { 0 };
              roll.expressionPanel.exprSelectedPointsNoteId = ids.a;
          },
          true, 1, 5,
          [&] (const Ids& ids) { EXPECT_EQ (simplifyState().savedExpressionPoints.count (ids.a), 1u); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startOver();

        Ids ids;
        // The lengths differ on purpose of the check: 8 points mean the first note, 6 the second,
        // and 5 the pressure curve or the lane, which the state checks tell apart.
        ids.a = addNote (60, 0.0, 4.0, dense (8));
        ids.b = addNote (64, 4.0, 4.0, dense (6));
        store().setPressurePoints (ids.a, dense (5, 0.5));
        ids.lane = addLane (dense (5, 0.5));
        roll.syncNoteCache();
        c.arrange (ids);

        EXPECT_EQ (ctrlQ(), c.handled);
        ASSERT_EQ (panel() != nullptr, c.handled);

        if (! c.handled)
            continue;

        EXPECT_EQ (panel()->curveCount, c.curves);
        EXPECT_EQ (panel()->pointCount, c.points);

        if (c.check)
            c.check (ids);
    }
}

TEST_F (PianoRollEditorSimplifyCommands, TheOpenersStartAtThreeQuartersOrTheRememberedAmountInTheRollsLowMiddle)
{
    struct Case { int points; int remembered; int maximum; int target; };
    // The maximum is the point count, capped at 64, and the default target is three quarters of
    // it: 64 gives 48, 6 gives 4.5 and so 4, 10 gives 7.5 and so 8. A remembered 10 replaces the
    // default but is held to the maximum, so six points start at 6.
    const Case cases[] { { 100, -1, 64, 48 }, { 6, -1, 6, 4 }, { 10, -1, 10, 8 }, { 100, 10, 64, 10 }, { 6, 10, 6, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.points) + " points, remembered " + juce::String (c.remembered));
        startOver();
        const int id = addNote (60, 0.0, 4.0, dense (c.points));
        roll.selection.selectedNoteIds = { id };

        if (c.remembered > 0)
        {
            // A simplify used once at that amount, then cancelled.
            roll.openPitchSimplify();
            ASSERT_NE (panel(), nullptr);
            panel()->onTargetChanged (c.remembered);
            // Cancel puts the full curve back but keeps the amount, so the second opening starts
            // from all the points with the remembered target.
            panel()->onCancel();
        }

        roll.openPitchSimplify();
        ASSERT_NE (panel(), nullptr);
        EXPECT_EQ (panel()->maximum, c.maximum);
        EXPECT_EQ (panel()->target, c.target);
        // The panel is centred across, and its lower edge at 334 + 196 = 530 leaves 70 pixels to
        // the bottom of the 600-pixel roll.
        EXPECT_EQ (panel()->getBounds(), juce::Rectangle<int> (330, 334, 340, 196));
        EXPECT_EQ (panel()->getParentComponent(), &roll);
        EXPECT_LE (noteOf (id).pitchPoints.size(), (size_t) c.target) << "the first preview ran";
    }
}

TEST_F (PianoRollEditorSimplifyCommands, APlainPitchOpensTheShownCurveOrSaysThereIsNothingToSimplify)
{
    const juce::String toExpression = "Pitch is already simple - opening Expression Simplify";
    const juce::String nothing = "Nothing to simplify: selection has fewer than 3 pitch points";

    struct Case { const char* name; int pressurePoints; int panelKind; juce::String message; bool opens; };
    // The message depends on whether the note has another curve of at least 3 points, while the
    // opening also depends on that curve being the one shown. That is why the same pressure curve
    // gives the same message three times but opens one panel.
    const Case cases[] {
        { "5-point pressure shown", 5, 1, toExpression, true },
        { "5-point pressure, slide shown", 5, 2, toExpression, false },
        { "5-point pressure, no curve shown", 5, 0, toExpression, false },
        { "2-point pressure", 2, 1, nothing, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startOver();
        const int id = addNote (60, 0.0, 4.0, dense (2));
        store().setPressurePoints (id, dense (c.pressurePoints, 0.5));
        roll.selection.selectedNoteIds = { id };

        if (c.panelKind > 0)
            openPanel (c.panelKind);

        // Whatever the setup recorded has to go first, or canUndo could not tell whether the
        // opener made an entry.
        store().clearUndoHistory();
        roll.openPitchSimplify();

        EXPECT_EQ (roll.notices.statusMessage, c.message);
        // An exact comparison works because the time comes from the fixture's clocks, not from the
        // machine's running time.
        EXPECT_EQ (roll.notices.statusMessageUntilMs, clocks.getMillisecondCounter() + 4000u);
        ASSERT_EQ (panel() != nullptr, c.opens);
        EXPECT_EQ (store().canUndo(), c.opens) << "only an opened simplify records its undo step";

        if (c.opens)
            EXPECT_EQ (panel()->pointCount, 5);
    }
}

TEST_F (PianoRollEditorSimplifyCommands, TheOtherOpenersCheckTheirTargets)
{
    const int id = addNote (60, 0.0, 4.0, dense (8));
    const int laneId = addLane (dense (2, 0.5));
    store().clearUndoHistory();

    // The repeated index counts once, so { 1, 2, 2 } stays under the minimum of three.
    roll.openSimplifyForNotes (id, { 1, 2, 2 });   // two points
    roll.openSimplifyForNotes (999, { 1, 2, 3 });  // no such note
    openPanel (1);
    roll.selection.selectedNoteIds = { id };        // no pressure curve
    roll.openExpressionSimplify();
    openPanel (4, laneId);                          // a lane of two points
    roll.openCcLaneSimplify();
    roll.view.expressionPanelOpen = false;          // lanes not shown
    // With five points the lane would now qualify, so the closed expression panel is the one
    // reason left to refuse it.
    store().replaceCcLanePoints (laneId, dense (5, 0.5));
    roll.openCcLaneSimplify();

    // One check covers the five refused calls above, since any of them would have left a panel or
    // an undo entry behind.
    EXPECT_EQ (panel(), nullptr);
    EXPECT_FALSE (store().canUndo());

    // The indexes may come unsorted and with gaps. Three distinct points pass the minimum, and
    // they also set the maximum to 3.
    roll.openSimplifyForNotes (id, { 5, 1, 3 });
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->curveCount, 1);
    EXPECT_EQ (panel()->pointCount, 3);
    EXPECT_EQ (panel()->maximum, 3);
}

TEST_F (PianoRollEditorSimplifyCommands, CancelOrApplyAndOneUndoGivesEveryCurveBackExactly)
{
    for (const bool apply : { false, true })
    {
        SCOPED_TRACE (apply ? "Apply, then undo" : "Cancel");
        startOver();

        auto curved = dense (30);
        // A broken handle on one point makes the comparison below cover the handle fields as well,
        // not just times and values.
        curved[3].handleOutX = 0.01;
        curved[3].handleOutY = 0.4;
        curved[3].handlesBroken = true;
        const int a = addNote (60, 0.0, 4.0, curved);
        const int b = addNote (67, 4.0, 2.0, dense (12, 2.0));
        const auto before = notes();
        roll.selection.selectedNoteIds = { a, b };

        ASSERT_TRUE (ctrlQ());
        ASSERT_NE (panel(), nullptr);

        // The slider to its left end, then back a little: every preview starts from the saved curves.
        const auto slider = panel()->getLayout().slider;
        // A press at the left edge asks for the smallest amount, and the drag then asks for more.
        // If previews worked on the already reduced curve, the second could not bring points back.
        panel()->pointerPressed ({ slider.getX(), slider.getCentreY() });
        panel()->pointerDragged ({ slider.getX() + 40.0f, slider.getCentreY() });
        panel()->pointerReleased();
        EXPECT_LT (noteOf (a).pitchPoints.size(), curved.size());

        if (apply)
        {
            panel()->onApply();
            EXPECT_EQ (panel(), nullptr);
            store().undo();
        }
        else
        {
            panel()->onCancel();
            EXPECT_EQ (panel(), nullptr);
        }

        const auto after = notes();
        ASSERT_EQ (after.size(), before.size());

        for (size_t n = 0; n < before.size(); ++n)
        {
            const auto& was = before[n].pitchPoints;
            const auto& is = after[n].pitchPoints;
            // The sizes must match before the loop below indexes both curves. The fields are then
            // compared without a tolerance, because a restored curve is the saved one and not a
            // recalculation.
            ASSERT_EQ (is.size(), was.size()) << n;

            for (size_t i = 0; i < was.size(); ++i)
            {
                EXPECT_EQ (is[i].time, was[i].time);
                EXPECT_EQ (is[i].value, was[i].value);
                EXPECT_EQ (is[i].handleInX, was[i].handleInX);
                EXPECT_EQ (is[i].handleInY, was[i].handleInY);
                EXPECT_EQ (is[i].handleOutX, was[i].handleOutX);
                EXPECT_EQ (is[i].handleOutY, was[i].handleOutY);
                EXPECT_EQ (is[i].handlesBroken, was[i].handlesBroken);
            }
        }

        // A closed dialog is deleted by a later message, so the queue is emptied before the next
        // pass reuses the roll.
        dispatchPendingMessages();
    }
}
} // namespace nvtest
