/*
 * Drives the roll's LFO dialog and LFO menus against expression curves and CC lanes, then compares
 * the store with what it held before. The fixture builds a pressure curve or a lane with known
 * points; a test opens the dialog directly or through a menu result and fires the dialog's
 * callbacks by hand. An edit takes the old LFO off its note or lane while the dialog is open, so
 * both Cancel and an undo after Apply must bring it back. Tests that count undo entries clear the
 * history after opening, so that what remains comes from Apply.
 */
#include "roll/commands/LfoSessionFixture.h"
#include "ui/foundation/Settings.h"

// The LFO dialog over expression curves and CC lanes, and the menus on their LFOs: edit, bake and
// delete, with what an edit gives back on Cancel and what an undo after its Apply gives back.

namespace nvtest
{
class PianoRollEditorCurveLfoMenus : public LfoSessionFixture
{
public:
    /** A note whose pressure curve has points at 0, 0.2, 0.5, 0.8 and 1, all at 0.5. */
    int pressureNote (int linkGroup = 0)
    {
        const int id = addNote (60, 0.0, 1.0);
        setNote (id, [linkGroup] (Note& n)
        {
            // Five points make 0 to 4 the valid indices. The stored value 0.5 is the middle of
            // 0..1, which the dialog shows as 0.
            n.pressurePoints = { pt (0.0, 0.5), pt (0.2, 0.5), pt (0.5, 0.5), pt (0.8, 0.5), pt (1.0, 0.5) };
            n.linkGroup = linkGroup;
        });
        return id;
    }

    // Writes the lane straight into the store, so the roll's cache is synced before the roll is
    // asked to open anything over the new id.
    int lane (CurvePointList points)
    {
        const int id = store().addCcLane (1, "Mod");
        store().replaceCcLanePoints (id, points);
        roll.syncNoteCache();
        return id;
    }

    // Returns a copy, so a lane read before a change can still be compared after it. An id the
    // store does not hold gives a default CcLane, not a failure.
    CcLane laneOf (int id)
    {
        for (auto& l : store().copyCcLanes())
            if (l.id == id)
                return l;
        return {};
    }

    // The generated points rise to 0.9 halfway: laneSine (1.0, 3.0) has them at beats 1, 2 and 3.
    // No lane here has a point of its own at 0.9, so a baked point can be told from an original
    // one.
    static CurveLfo laneSine (double t0, double t1)
    {
        auto lfo = sineLfo (t0, t1, 0.5);
        lfo.generatedPoints = { pt (t0, 0.5), pt ((t0 + t1) / 2, 0.9), pt (t1, 0.5) };
        return lfo;
    }
};

TEST_F (PianoRollEditorCurveLfoMenus, TheMenusItemsAndLabels)
{
    for (const bool laneLabel : { false, true })
    {
        const auto items = itemsOf (PianoRollEditor::buildLfoMenu (laneLabel, true));
        ASSERT_EQ (items.size(), 3u);
        EXPECT_EQ (items[0].text, laneLabel ? "Edit LFO..." : "Edit LFO");
        EXPECT_EQ (items[1].text, "Bake LFO to Points");
        EXPECT_EQ (items[2].text, "Delete LFO");
        // The ids are the results the menu handlers take as their last argument: 1 edits, 2 bakes
        // and 3 deletes.
        EXPECT_EQ (items[2].id, 3);
    }
}

//==================================================================================================
// Expression curves.

TEST_F (PianoRollEditorCurveLfoMenus, TheExpressionDialogOpensOnlyOverAValidRange)
{
    const int id = pressureNote();

    // With indices 0 to 4 these are an empty range, an end past the last point, a reversed range
    // and a negative start.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 2, 2 }, { 0, 5 }, { 3, 1 }, { -1, 2 } })
    {
        // Set again for each range, because even a refused opening closes the help overlay.
        roll.panels.helpOverlayOpen = true;
        roll.openExprLfoDialog (id, 1, from, to);
        EXPECT_EQ (dialog(), nullptr) << from << ".." << to;
        EXPECT_FALSE (roll.panels.helpOverlayOpen);
    }

    roll.openExprLfoDialog (id, 1, 1, 3);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getBounds(), placeTransformDialog (TransformDialogKind::lfo, roll.getWidth(), roll.getHeight(),
                                                              Settings::get().getUiScale()));
    EXPECT_DOUBLE_EQ (dialog()->p0, 0.0) << "0.5 on the -6..+6 scale";
    EXPECT_EQ (dialog()->onBake, nullptr);
    EXPECT_EQ (dialog()->onDelete, nullptr);
}

TEST_F (PianoRollEditorCurveLfoMenus, PreviewValuesBeyondTheScaleStoreAsItsEnds)
{
    const int id = pressureNote();
    roll.openExprLfoDialog (id, 1, 1, 3);
    // The dialog works on -6..+6 and the curve stores 0..1, so v is stored as (v + 6) / 12, held
    // to 0..1: 7 would give 1.08 and becomes 1, -7 becomes 0, and 0 becomes 0.5.
    dialog()->onPreview ({ pt (0.2, 7.0), pt (0.5, -7.0), pt (0.8, 0.0) });

    const auto& curve = stored (id)->pressurePoints;
    // The three generated points take the place of indices 1 to 3, between the untouched points at
    // 0 and 1.
    ASSERT_EQ (curve.size(), 5u);
    EXPECT_DOUBLE_EQ (curve[1].value, 1.0);
    EXPECT_DOUBLE_EQ (curve[2].value, 0.0);
    EXPECT_DOUBLE_EQ (curve[3].value, 0.5);

    // Fewer than two generated points: only the range's ends remain inside it.
    dialog()->onPreview ({ pt (0.5, 0.0) });
    // The points at 0, 0.2, 0.8 and 1 are left; the one at 0.5 has gone.
    EXPECT_EQ (stored (id)->pressurePoints.size(), 4u);
}

TEST_F (PianoRollEditorCurveLfoMenus, ExpressionApplyReachesTheLinkGroupAndUndoesInOneStep)
{
    const int id = pressureNote (7);
    const int twin = pressureNote (7);
    // Copied before the dialog opens, so the undo is measured against the original curve and not
    // against a preview.
    const auto before = stored (id)->pressurePoints;

    roll.expressionPanel.exprSelectedPoints = { 1, 3 };
    roll.expressionPanel.exprSelectedPointsNoteId = id;
    roll.openExprLfoDialog (id, 1, 1, 3);
    // Anything recorded up to here is dropped, so canUndo() turning false after a single undo
    // proves that Apply made exactly one entry.
    store().clearUndoHistory();
    dialog()->onApply();

    ASSERT_EQ (stored (id)->exprLfos.size(), 1u);
    const auto& lfo = stored (id)->exprLfos[0];
    EXPECT_EQ (lfo.type, ExprLfo::kPressure);
    EXPECT_EQ (lfo.startAnchor, 1);
    EXPECT_DOUBLE_EQ (lfo.startValue, 0.5);
    EXPECT_FALSE (lfo.generatedPoints.empty());
    EXPECT_EQ (stored (twin)->exprLfos.size(), 1u) << "the link group follows";
    EXPECT_TRUE (roll.expressionPanel.exprSelectedPoints.empty());
    EXPECT_EQ (dialog(), nullptr);

    store().undo();
    EXPECT_FALSE (store().canUndo());
    EXPECT_TRUE (stored (id)->exprLfos.empty());
    EXPECT_TRUE (samePoints (stored (id)->pressurePoints, before));
}

TEST_F (PianoRollEditorCurveLfoMenus, EditThenCancelGivesTheSameExpressionLfoBack)
{
    const int id = pressureNote();
    auto old = exprSine (ExprLfo::kPressure, 0.2, 0.8);
    // Differs from the 2 cycles exprSine gives, so finding 3 in the dialog's slider shows that the
    // old LFO was loaded and not a default.
    old.cycles = 3.0;
    old.generatedPoints = { pt (0.2, 0.5), pt (0.5, 0.6), pt (0.8, 0.5) };
    setNote (id, [old] (Note& n) { n.exprLfos = { old }; });

    roll.showExprLfoMenu (id, 0, {});
    ASSERT_EQ (menus.size(), 1u);
    menus.back().choose (1);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (stored (id)->exprLfos.empty()) << "off the note while the dialog edits it";
    EXPECT_DOUBLE_EQ (dialog()->cyclesSlider.getValue(), 3.0);

    dialog()->onCancel();
    ASSERT_EQ (stored (id)->exprLfos.size(), 1u);
    EXPECT_DOUBLE_EQ (stored (id)->exprLfos[0].cycles, 3.0);
    EXPECT_TRUE (samePoints (stored (id)->exprLfos[0].generatedPoints, old.generatedPoints));
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (PianoRollEditorCurveLfoMenus, EditApplyUndoGivesTheOldExpressionLfoWithItsPoints)
{
    const int id = pressureNote();
    auto old = exprSine (ExprLfo::kPressure, 0.2, 0.8);
    old.generatedPoints = { pt (0.2, 0.5), pt (0.5, 0.6), pt (0.8, 0.5) };
    setNote (id, [old] (Note& n) { n.exprLfos = { old }; });

    roll.handleExprLfoMenuResult (id, 0, 1);
    ASSERT_NE (dialog(), nullptr);
    // Without a notification the slider's listeners do not run, so Apply has to read the value
    // from the slider itself.
    dialog()->cyclesSlider.setValue (4.0, juce::dontSendNotification);
    // The history is cleared while the old LFO is already off the note. The undo below can return
    // it only if the entry made by Apply holds the note with that LFO on it.
    store().clearUndoHistory();
    dialog()->onApply();
    ASSERT_EQ (stored (id)->exprLfos.size(), 1u);
    EXPECT_DOUBLE_EQ (stored (id)->exprLfos[0].cycles, 4.0);

    store().undo();
    ASSERT_EQ (stored (id)->exprLfos.size(), 1u);
    EXPECT_DOUBLE_EQ (stored (id)->exprLfos[0].cycles, 2.0);
    EXPECT_TRUE (samePoints (stored (id)->exprLfos[0].generatedPoints, old.generatedPoints));
}

TEST_F (PianoRollEditorCurveLfoMenus, AnEditWhoseDialogCannotOpenKeepsTheLfo)
{
    // A curve of one point gives a range that opens nothing.
    const int id = addNote (60, 0.0, 1.0);
    const auto lfo = exprSine (ExprLfo::kSlide, 0.2, 0.8);
    setNote (id, [lfo] (Note& n)
    {
        // With a single point there are no two different indices to serve as the range's start and
        // end.
        n.slidePoints = { pt (0.5, 0.5) };
        n.exprLfos = { lfo };
    });

    roll.handleExprLfoMenuResult (id, 0, 1);
    EXPECT_EQ (dialog(), nullptr);
    // The edit must not lose the LFO when there is no dialog whose Cancel could give it back.
    EXPECT_EQ (stored (id)->exprLfos.size(), 1u);
}

TEST_F (PianoRollEditorCurveLfoMenus, BakingReplacesThePointsInsideTheRangeByTheWave)
{
    const int id = addNote (60, 0.0, 1.0);
    auto lfo = exprSine (ExprLfo::kPan, 0.2, 0.8);
    lfo.generatedPoints = { pt (0.2, 0.1), pt (0.5, 0.9), pt (0.8, 0.1) };
    setNote (id, [lfo] (Note& n)
    {
        // The points at 0.19995 and 0.80005 lie 0.00005 outside the range 0.2 to 0.8. The bake has
        // to count them as its ends, or they would stay as near duplicates beside the baked 0.2
        // and 0.8. The point at 0.9 is clearly outside and stays.
        n.panPoints = { pt (0.0, 0.5), pt (0.19995, 0.5), pt (0.5, 0.5), pt (0.80005, 0.5), pt (0.9, 0.4), pt (1.0, 0.5) };
        n.exprLfos = { lfo };
    });

    EXPECT_EQ (undoStepsAfter ([&] { roll.handleExprLfoMenuResult (id, 0, 2); }), 1);
    // Puts the baked state back for the checks below.
    store().redo();

    std::vector<double> times;
    for (const auto& p : stored (id)->panPoints)
        times.push_back (p.time);
    EXPECT_EQ (times, (std::vector<double> { 0.0, 0.2, 0.5, 0.8, 0.9, 1.0 }));
    EXPECT_TRUE (stored (id)->exprLfos.empty());

    // Without generated points there is nothing to bake: the LFO only goes, with no entry.
    setNote (id, [] (Note& n) { n.exprLfos = { exprSine (ExprLfo::kPan, 0.2, 0.8) }; });
    const auto pan = stored (id)->panPoints;
    EXPECT_EQ (undoStepsAfter ([&] { roll.bakeExprLfo (id, 0); }), 0);
    EXPECT_TRUE (stored (id)->exprLfos.empty());
    EXPECT_TRUE (samePoints (stored (id)->panPoints, pan));

    // Delete: one entry.
    setNote (id, [] (Note& n) { n.exprLfos = { exprSine (ExprLfo::kPan, 0.2, 0.8) }; });
    EXPECT_EQ (undoStepsAfter ([&] { roll.handleExprLfoMenuResult (id, 0, 3); }), 1);
}

//==================================================================================================
// CC lanes.

TEST_F (PianoRollEditorCurveLfoMenus, TheLaneDialogOpensOnlyOverASpanOfAtLeastAHundredthBeat)
{
    // Points 0 and 1 are only 0.005 beats apart, under the hundredth of a beat the dialog needs;
    // points 1 and 2 are 1.995 apart.
    const int id = lane ({ pt (0.0, 0.2), pt (0.005, 0.2), pt (2.0, 0.8), pt (4.0, 0.2) });

    // In order: too short a span, an empty range, a reversed one, a negative start, and an end
    // past the last index, 3.
    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 0, 1 }, { 2, 2 }, { 2, 1 }, { -1, 2 }, { 2, 4 } })
    {
        roll.openCcLaneLfoDialog (id, from, to);
        EXPECT_EQ (dialog(), nullptr) << from << ".." << to;
    }

    roll.openCcLaneLfoDialog (id, 1, 2);
    ASSERT_NE (dialog(), nullptr);
    // The dialog's own time runs from 0 to 1 over the chosen span, whatever beats it covers;
    // noteBeats carries the real length, 2.0 - 0.005 = 1.995.
    EXPECT_DOUBLE_EQ (dialog()->t0, 0.0);
    EXPECT_DOUBLE_EQ (dialog()->t1, 1.0);
    // The end point's 0.8 on the -6..+6 scale is 3.6.
    EXPECT_NEAR (dialog()->p1, 12 * 0.8 - 6, 1e-12);
    EXPECT_NEAR (dialog()->noteBeats, 1.995, 1e-12);
}

TEST_F (PianoRollEditorCurveLfoMenus, LanePreviewsAreUndoneExactlyByCancelAndApplyIsOneStep)
{
    CurvePointList points { pt (0.0, 0.2), pt (1.0, 0.5), pt (1.5, 0.6), pt (3.0, 0.5), pt (4.0, 0.2) };
    // The point with the handle, at beat 1.5, lies inside the range 1 to 3 that the previews
    // rewrite.
    points[2].handleOutX = 0.25;
    points[2].handleOutY = 0.1;
    const int id = lane (points);
    // Read back from the store, so later comparisons use the points as the lane holds them.
    points = laneOf (id).points;

    roll.openCcLaneLfoDialog (id, 1, 3);
    // No callback has been fired yet: opening the dialog already previews into the lane.
    const auto previewed = laneOf (id).points;
    EXPECT_GT (previewed.size(), points.size());
    for (const auto& p : previewed)
    {
        EXPECT_GE (p.value, 0.0);
        EXPECT_LE (p.value, 1.0);
    }

    dialog()->onCancel();
    EXPECT_TRUE (samePoints (laneOf (id).points, points));
    EXPECT_EQ (dialog(), nullptr);

    roll.openCcLaneLfoDialog (id, 1, 3);
    store().clearUndoHistory();
    dialog()->onApply();
    const auto applied = laneOf (id);
    ASSERT_EQ (applied.lfos.size(), 1u);
    EXPECT_DOUBLE_EQ (applied.lfos[0].startT, 1.0);
    EXPECT_DOUBLE_EQ (applied.lfos[0].endT, 3.0);
    EXPECT_DOUBLE_EQ (applied.lfos[0].endValue, 0.5);
    EXPECT_NEAR (applied.lfos[0].generatedPoints.back().time, 3.0, 1e-9) << "in the lane's beats";
    // Apply takes the preview out of the lane's own points; the wave is kept in the LFO's
    // generatedPoints.
    EXPECT_TRUE (samePoints (applied.points, points));

    store().undo();
    EXPECT_FALSE (store().canUndo());
    EXPECT_TRUE (laneOf (id).lfos.empty());
    EXPECT_TRUE (samePoints (laneOf (id).points, points));
}

TEST_F (PianoRollEditorCurveLfoMenus, ApplyOnADeletedLaneKeepsTheDialog)
{
    const int id = lane ({ pt (0.0, 0.2), pt (2.0, 0.8), pt (4.0, 0.2) });
    roll.openCcLaneLfoDialog (id, 0, 2);
    // The lane vanishes under the open dialog, so Apply finds nothing to write to and must leave
    // the dialog in its slot.
    store().removeCcLane (id);
    dialog()->onApply();
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialog()->isVisible());
}

TEST_F (PianoRollEditorCurveLfoMenus, LaneEditCancelPutsTheLfoAtTheEndAndApplyUndoesToIt)
{
    const int id = lane ({ pt (0.0, 0.2), pt (1.0, 0.5), pt (2.0, 0.5), pt (3.0, 0.5), pt (4.0, 0.2) });
    auto first = laneSine (1.0, 2.0);
    // The anchors are indices into the lane's points, here those at beats 1 and 2; the edit
    // reopens the dialog over them.
    first.startAnchor = 1;
    first.endAnchor = 2;
    first.cycles = 3.0;
    const auto second = laneSine (3.0, 4.0);
    store().findCcLane (id)->lfos = { first, second };
    roll.syncNoteCache();

    roll.showCcLaneLfoMenu (id, 0, {});
    ASSERT_EQ (menus.size(), 1u);
    menus.back().choose (1);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (laneOf (id).lfos.size(), 1u);
    EXPECT_DOUBLE_EQ (dialog()->cyclesSlider.getValue(), 3.0);
    // The LFO covers beats 1 to 2, but the dialog shows it as 0 to 1.
    EXPECT_DOUBLE_EQ (dialog()->t1, 1.0) << "the dialog's own span";
    dialog()->onCancel();

    auto lfos = laneOf (id).lfos;
    ASSERT_EQ (lfos.size(), 2u);
    // The list was { first, second }; the edit removed first and Cancel appended it, which leaves
    // { second, first }. The next edit therefore uses index 1.
    EXPECT_DOUBLE_EQ (lfos[0].startT, 3.0);
    EXPECT_DOUBLE_EQ (lfos[1].startT, 1.0) << "back at the end of the list";
    EXPECT_TRUE (samePoints (lfos[1].generatedPoints, first.generatedPoints));

    // Edit, Apply, undo: the old LFO with its points.
    roll.handleCcLaneLfoMenuResult (id, 1, 1);
    ASSERT_NE (dialog(), nullptr);
    dialog()->cyclesSlider.setValue (6.0, juce::dontSendNotification);
    store().clearUndoHistory();
    dialog()->onApply();
    lfos = laneOf (id).lfos;
    ASSERT_EQ (lfos.size(), 2u);
    EXPECT_DOUBLE_EQ (lfos[1].cycles, 6.0);

    store().undo();
    lfos = laneOf (id).lfos;
    ASSERT_EQ (lfos.size(), 2u);
    EXPECT_DOUBLE_EQ (lfos[1].cycles, 3.0);
    EXPECT_TRUE (samePoints (lfos[1].generatedPoints, first.generatedPoints));
}

TEST_F (PianoRollEditorCurveLfoMenus, LaneEditWhoseDialogCannotOpenKeepsTheLfo)
{
    // The LFO's anchors are 0.004 beats apart, less than the 0.01 the dialog asks for.
    const int id = lane ({ pt (0.0, 0.2), pt (0.004, 0.5), pt (4.0, 0.2) });
    auto lfo = laneSine (0.0, 0.004);
    lfo.startAnchor = 0;
    lfo.endAnchor = 1;
    store().findCcLane (id)->lfos = { lfo };
    roll.syncNoteCache();

    roll.handleCcLaneLfoMenuResult (id, 0, 1);
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (laneOf (id).lfos.size(), 1u);
}

TEST_F (PianoRollEditorCurveLfoMenus, LaneBakeAndDelete)
{
    // The point at 0.99995 is close enough to the LFO's start at 1.0 to be replaced by the baked
    // point there.
    const int id = lane ({ pt (0.0, 0.2), pt (0.99995, 0.3), pt (2.0, 0.5), pt (3.0, 0.5), pt (4.0, 0.2) });
    store().findCcLane (id)->lfos = { laneSine (1.0, 3.0) };
    roll.syncNoteCache();

    EXPECT_EQ (undoStepsAfter ([&] { roll.handleCcLaneLfoMenuResult (id, 0, 2); }), 1);
    store().redo();
    std::vector<double> times;
    for (const auto& p : laneOf (id).points)
        times.push_back (p.time);
    EXPECT_EQ (times, (std::vector<double> { 0.0, 1.0, 2.0, 3.0, 4.0 }));
    // The lane had 0.5 at beat 2; 0.9 is the wave's middle point.
    EXPECT_DOUBLE_EQ (laneOf (id).points[2].value, 0.9);
    EXPECT_TRUE (laneOf (id).lfos.empty());

    // Without generated points: only removed, no entry.
    auto bare = laneSine (1.0, 3.0);
    bare.generatedPoints.clear();
    store().findCcLane (id)->lfos = { bare };
    EXPECT_EQ (undoStepsAfter ([&] { roll.bakeCcLaneLfo (id, 0); }), 0);
    EXPECT_TRUE (laneOf (id).lfos.empty());

    // Delete of an LFO already gone still records its entry.
    EXPECT_EQ (undoStepsAfter ([&] { roll.handleCcLaneLfoMenuResult (id, 0, 3); }), 1);
}
} // namespace nvtest
