/*
 * Drives the LFO dialog through its callbacks and compares what the store holds before, during and
 * after a session. Opening takes a note and the indices of two of its pitch points; from then on
 * the preview is written into the stored note itself, while the roll and the dialog keep copies of
 * the curve without it. Every way of ending has to take that preview out again or replace it with
 * a lasting result. Sliders are often set without notification, and refreshPreview then has to be
 * called to bring the note up to date. Where a test changes the store directly while the dialog is
 * open, it calls syncNoteCache before updateLfoPreview.
 */
#include "roll/commands/LfoSessionFixture.h"

#include <set>

// The pitch LFO dialog's session: opening on a range (a new LFO or the one already there), the
// preview written into the note, Apply, Bake, Delete and Cancel, the pitch LFO menu and the
// session following its note while the note changes.

namespace nvtest
{
class PianoRollEditorLfoSession : public LfoSessionFixture
{
public:
    /** Five flat points at 0, 0.2, 0.5, 0.8 and 1. */
    static CurvePointList fivePoints()
    {
        return { pt (0.0, 0.0), pt (0.2, 0.0), pt (0.5, 0.0), pt (0.8, 0.0), pt (1.0, 0.0) };
    }

    // Adds a note of one beat with an LFO already on it. The LFO goes straight into the store, so
    // the roll's cache is refreshed before a test opens the dialog on the note.
    int noteWithLfo (const CurveLfo& lfo)
    {
        const int id = addNote (60, 0.0, 1.0, fivePoints());
        store().setPitchLfo (id, lfo);
        roll.syncNoteCache();
        return id;
    }
};

TEST_F (PianoRollEditorLfoSession, OpeningOnAnLfosRangeEditsItAndCancelGivesEverythingBack)
{
    // Within 0.005 of points 1 and 3: that LFO is the one edited.
    auto near = renderedSine (0.203, 0.797);
    // A value other than the 2 cycles renderedSine gives, so the slider shows whether the dialog
    // loaded this LFO or started a new one.
    near.cycles = 3.0;
    const int nearId = noteWithLfo (near);
    roll.openLfoDialog (nearId, 1, 3);

    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialog()->editingExisting);
    EXPECT_TRUE (dialog()->deleteButton.isVisible());
    EXPECT_DOUBLE_EQ (dialog()->cyclesSlider.getValue(), 3.0);
    EXPECT_EQ (roll.selection.lfoDialogLfoIndex, 0);
    EXPECT_TRUE (stored (nearId)->pitchLfos[0].generatedPoints.empty()) << "the note plays the preview meanwhile";
    EXPECT_GT (stored (nearId)->pitchPoints.size(), 5u) << "the preview is in the note";
    dialog()->onCancel();

    // Cancel after editing: points and generated points as before, and no undo entry.
    auto exact = renderedSine (0.2, 0.8);
    // Anchors are indices of the pitch points the LFO's ends belong to: point 1 at 0.2 and point 3
    // at 0.8.
    exact.startAnchor = 1;
    exact.endAnchor = 3;
    const int id = noteWithLfo (exact);
    // A copy by value, taken before opening, because opening empties the generated points and
    // writes the preview into the stored note.
    const Note before = *stored (id);
    store().clearUndoHistory();

    roll.openLfoDialog (id, 1, 3);
    // Without notification the slider changes silently, so the preview is refreshed by hand.
    // Cancel then has a changed preview to take back.
    dialog()->cyclesSlider.setValue (5.0, juce::dontSendNotification);
    dialog()->refreshPreview();
    dialog()->onCancel();

    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (samePoints (stored (id)->pitchPoints, before.pitchPoints));
    ASSERT_EQ (stored (id)->pitchLfos.size(), 1u);
    EXPECT_TRUE (samePoints (stored (id)->pitchLfos[0].generatedPoints, before.pitchLfos[0].generatedPoints));
    EXPECT_FALSE (store().canUndo());
    EXPECT_EQ (roll.selection.lfoDialogNoteId, -1);
}

TEST_F (PianoRollEditorLfoSession, ApplyStoresTheLfoInOneUndoEntry)
{
    const int id = addNote (60, 0.0, 1.0, fivePoints());
    store().clearUndoHistory();
    roll.openLfoDialog (id, 1, 3);
    EXPECT_FALSE (dialog()->deleteButton.isVisible());
    EXPECT_FALSE (store().canUndo()) << "previews record nothing";
    // Apply takes the preview out of the pitch points and keeps the wave in the LFO's generated
    // points. The curve and the LFO stay separate and the LFO can be edited later.
    dialog()->onApply();

    const Note applied = *stored (id);
    ASSERT_EQ (applied.pitchLfos.size(), 1u);
    EXPECT_FALSE (applied.pitchLfos[0].generatedPoints.empty());
    EXPECT_EQ (applied.pitchLfos[0].startAnchor, 1);
    EXPECT_EQ (applied.pitchLfos[0].endAnchor, 3);
    EXPECT_DOUBLE_EQ (applied.pitchLfos[0].startT, 0.2);
    EXPECT_TRUE (samePoints (applied.pitchPoints, fivePoints())) << "the curve itself as it was";
    EXPECT_TRUE (roll.hasLastLfo);
    // The roll remembers the applied LFO, including its range, which ended at point 3 (0.8).
    EXPECT_DOUBLE_EQ (roll.lastLfo.endT, 0.8);

    ASSERT_TRUE (store().canUndo());
    store().undo();
    EXPECT_FALSE (store().canUndo()) << "one entry";
    EXPECT_TRUE (stored (id)->pitchLfos.empty());
    EXPECT_TRUE (samePoints (stored (id)->pitchPoints, fivePoints()));
}

TEST_F (PianoRollEditorLfoSession, ApplyAndBakeClearTheSelectionDeleteAndCancelKeepIt)
{
    struct Case
    {
        const char* end;
        std::function<void (LFODialog&)> fire;
        // Whether the note stays focused and selected after the session ends.
        bool keepsSelection;
    };

    const Case cases[] = {
        { "apply", [] (LFODialog& d) { d.onApply(); }, false },
        { "bake", [] (LFODialog& d) { d.onBake(); }, false },
        { "delete", [] (LFODialog& d) { d.onDelete(); }, true },
        { "cancel", [] (LFODialog& d) { d.onCancel(); }, true },
    };

    for (const auto& c : cases)
    {
        // The store is not cleared between cases, so the notes pile up in case order and index 1
        // below is the one that was baked.
        const int id = addNote (60, 0.0, 1.0, fivePoints());
        roll.selection.focusNoteId = id;
        roll.selection.selectedNoteIds = { id };
        roll.selection.selectedPoints.insert (id, 1);

        roll.openLfoDialog (id, 1, 3);
        ASSERT_NE (dialog(), nullptr) << c.end;
        // The note had no LFO, so this also fires onDelete on a new one, where the dialog would
        // hide the button.
        c.fire (*dialog());

        EXPECT_EQ (dialog(), nullptr) << c.end;
        EXPECT_EQ (roll.selection.focusNoteId == id, c.keepsSelection) << c.end;
        EXPECT_EQ (roll.selection.selectedNoteIds.count (id) == 1, c.keepsSelection) << c.end;
    }

    // Bake leaves plain points and no LFO.
    const Note baked = *stored (notes()[1].id);
    EXPECT_TRUE (baked.pitchLfos.empty());
    EXPECT_GT (baked.pitchPoints.size(), 5u);
}

TEST_F (PianoRollEditorLfoSession, TiedKeepsTheRangesEndsWithTheWavesHandlesUntiedDropsThem)
{
    const int id = addNote (60, 0.0, 1.0, fivePoints());
    roll.openLfoDialog (id, 1, 3);
    const auto wave = dialog()->render();
    ASSERT_GT (wave.size(), 2u);

    // Index 1 is the start of the range, because the point at 0 lies before it.
    const auto tied = stored (id)->pitchPoints;
    ASSERT_EQ (tied[1].time, 0.2);
    // The start point serves two curves. Its outgoing handle comes from the wave, while its
    // incoming one still belongs to the curve before the range, so the two sides have to be
    // independent. At the range's end the roles are swapped.
    EXPECT_TRUE (tied[1].handlesBroken);
    EXPECT_DOUBLE_EQ (tied[1].handleOutY, wave.front().handleOutY);
    EXPECT_DOUBLE_EQ (tied[1].handleInX, 0.0);
    // The last point, at 1.0, lies after the range, so the range's end is the one before it.
    const auto& end = tied[tied.size() - 2];
    EXPECT_DOUBLE_EQ (end.time, 0.8);
    EXPECT_TRUE (end.handlesBroken);
    EXPECT_DOUBLE_EQ (end.handleInY, wave.back().handleInY);

    dialog()->shapeEditor.endpointsLinked = false;
    dialog()->refreshPreview();
    const auto untied = stored (id)->pitchPoints;
    // Untied, the points at 0.2, 0.5 and 0.8 give way to the wave. What remains besides it are the
    // points at 0 and 1.
    ASSERT_EQ (untied.size(), wave.size() + 2) << "the points outside the range and the wave only";
    EXPECT_DOUBLE_EQ (untied[1].time, wave.front().time);
    EXPECT_DOUBLE_EQ (untied[1].handleOutY, wave.front().handleOutY);
}

TEST_F (PianoRollEditorLfoSession, AnAutomaticEndPointBecomesRealAtTheWavesEndValueAndIsHeld)
{
    auto points = CurvePointList { pt (0.0, 0.0), pt (0.5, 0.0), pt (1.0, 0.0) };
    // Marks the end point as automatic. The preview has to clear the mark when it gives the point
    // the wave's value.
    points[2].isOrigin = true;
    const int id = addNote (60, 0.0, 1.0, points);

    roll.openLfoDialog (id, 1, 2);
    // A shape that is at its trough half way through: 2.5 cycles end there, not on a crossing.
    dialog()->shapeEditor.setPoints ({ pt (0.0, 1.0), pt (0.5, -1.0), pt (1.0, 1.0) });
    // Two whole cycles return to the peak at 1, and the remaining half cycle leads to the middle
    // of the shape, the trough at -1.
    dialog()->cyclesSlider.setValue (2.5, juce::sendNotificationSync);
    dialog()->refreshPreview();

    const auto wave = dialog()->render();
    const auto& last = stored (id)->pitchPoints.back();
    EXPECT_FALSE (last.isOrigin);
    EXPECT_NEAR (last.value, evalPitchCurve (wave, 1.0), 1e-12);
    EXPECT_GT (std::abs (last.value), 0.5) << "the wave ends in its trough";
    // The session records the value it put on the end point, so it can tell that value from an
    // edit made to the note.
    EXPECT_DOUBLE_EQ (roll.lfoSession.heldEndValue, last.value);

    // The held value is the session's, not an edit of the note: the session keeps its end value.
    roll.updateLfoPreview();
    // If the written end value were taken for an edit, the trough would stand here in place of the
    // 0.0 the note had on opening.
    EXPECT_DOUBLE_EQ (dialog()->workingCurve[2].value, 0.0);
}

TEST_F (PianoRollEditorLfoSession, ExtraRangesGetCopiesExceptWhereAnLfoAlreadyLies)
{
    CurvePointList seven;
    for (int i = 0; i <= 6; ++i)
        seven.push_back (pt (i / 6.0, 0.0));

    const int id = addNote (60, 0.0, 1.0, seven);
    // Lies between points 3 and 4, inside the second of the target ranges below.
    store().setPitchLfo (id, renderedSine (3 / 6.0, 4 / 6.0));
    roll.syncNoteCache();

    // The further ranges are set before the dialog opens. Range 2 to 4 covers 2/6 to 4/6 and
    // overlaps the LFO at 3/6 to 4/6, so it gets no copy; range 5 to 6 is free and gets one.
    roll.lfoSession.targetRanges = { { 0, 1 }, { 2, 4 }, { 5, 6 } };
    roll.openLfoDialog (id, 0, 1);
    dialog()->onApply();

    std::set<std::pair<double, double>> ranges;
    for (const auto& lfo : stored (id)->pitchLfos)
    {
        ranges.insert ({ lfo.startT, lfo.endT });
        EXPECT_FALSE (lfo.generatedPoints.empty());
    }

    // The set compares doubles exactly, so the expected ends are written with the same divisions
    // that made the points.
    const std::set<std::pair<double, double>> expected { { 0.0, 1 / 6.0 }, { 3 / 6.0, 4 / 6.0 }, { 5 / 6.0, 1.0 } };
    EXPECT_EQ (ranges, expected);
    // Apply uses the ranges up; left in place, they would carry over into the next session.
    EXPECT_TRUE (roll.lfoSession.targetRanges.empty());
}

TEST_F (PianoRollEditorLfoSession, TheRateCapFollowsTheEnginesRate)
{
    // Set before opening, because the cap is read from the dialog as it opened. At 48000 Hz it is
    // 250 Hz.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    const int id = addNote (60, 0.0, 1.0, fivePoints());
    roll.openLfoDialog (id, 1, 3);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_DOUBLE_EQ (dialog()->engineCapHz, 250.0);
}

TEST_F (PianoRollEditorLfoSession, AnEndAfterEditingUndoesToTheOldLfoWithItsPoints)
{
    struct Case
    {
        const char* end;
        std::function<void (LFODialog&)> fire;
    };

    const Case cases[] = {
        { "apply", [] (LFODialog& d) { d.onApply(); } },
        { "bake", [] (LFODialog& d) { d.onBake(); } },
        { "delete", [] (LFODialog& d) { d.onDelete(); } },
    };

    for (const auto& c : cases)
    {
        auto old = renderedSine (0.2, 0.8);
        old.startAnchor = 1;
        old.endAnchor = 3;
        const int id = noteWithLfo (old);
        // Copied before the menu opens the dialog, since the stored generated points are empty
        // during a session.
        const auto oldPoints = stored (id)->pitchLfos[0].generatedPoints;

        // Result 1 edits the LFO at index 0 of the note, so this session works on an existing LFO
        // and undo has something to return to.
        roll.handlePitchLfoMenuResult (id, 0, 1);
        ASSERT_NE (dialog(), nullptr) << c.end;
        EXPECT_TRUE (dialog()->editingExisting);
        dialog()->cyclesSlider.setValue (5.0, juce::dontSendNotification);
        dialog()->refreshPreview();

        // Cleared after the preview, so the entry undone below can come from the ending alone.
        store().clearUndoHistory();
        c.fire (*dialog());
        ASSERT_TRUE (store().canUndo()) << c.end;
        store().undo();

        ASSERT_EQ (stored (id)->pitchLfos.size(), 1u) << c.end;
        // The LFO had 2 cycles before the session changed them to 5. The undo entry has to hold
        // the note as it was on opening; one taken from the store at the end would bring back the
        // preview and an LFO without its points.
        EXPECT_DOUBLE_EQ (stored (id)->pitchLfos[0].cycles, 2.0) << c.end;
        EXPECT_TRUE (samePoints (stored (id)->pitchLfos[0].generatedPoints, oldPoints)) << c.end;
        EXPECT_TRUE (samePoints (stored (id)->pitchPoints, fivePoints())) << c.end;
    }
}

TEST_F (PianoRollEditorLfoSession, ThePitchLfoMenuEditsBakesAndDeletes)
{
    EXPECT_EQ (itemsOf (PianoRollEditor::buildLfoMenu (false, true))[0].text, "Edit LFO");

    // An LFO that starts before the first point opens from point 0.
    const int early = addNote (60, 0.0, 1.0, { pt (0.2, 0.0), pt (0.5, 0.0), pt (1.0, 0.0) });
    // The LFO starts at 0.1, where the note has no point yet, and ends at 0.5, which is point 1.
    store().setPitchLfo (early, renderedSine (0.1, 0.5));
    roll.syncNoteCache();
    roll.showPitchLfoMenu (early, 0, {});
    ASSERT_EQ (menus.size(), 1u);
    menus.back().choose (1);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->firstPoint, 0);
    EXPECT_EQ (dialog()->lastPoint, 1);
    EXPECT_EQ (roll.selection.lfoDialogLfoIndex, 0);
    dialog()->onCancel();

    // Bake and Delete: one undo entry each.
    const int id = noteWithLfo (renderedSine (0.2, 0.8));
    // The count leaves the change undone, so redo brings it back before the note is checked.
    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePitchLfoMenuResult (id, 0, 2); }), 1);
    store().redo();
    EXPECT_TRUE (stored (id)->pitchLfos.empty());
    // Baking turns the wave into ordinary pitch points, which is why there are more than the
    // original five. Delete, below, leaves exactly those five.
    EXPECT_GT (stored (id)->pitchPoints.size(), 5u);

    const int other = noteWithLfo (renderedSine (0.2, 0.8));
    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePitchLfoMenuResult (other, 0, 3); }), 1);
    store().redo();
    EXPECT_TRUE (stored (other)->pitchLfos.empty());
    EXPECT_TRUE (samePoints (stored (other)->pitchPoints, fivePoints()));
}

//==================================================================================================
// Following the note.

TEST_F (PianoRollEditorLfoSession, ResizingTheNoteRescalesTheSessionsTimesAndHandleWidths)
{
    auto points = fivePoints();
    // Handle widths are fractions of the note's length like the times, so they have to shrink by
    // the same factor. One of each sign is used.
    points[1].handleOutX = 0.1;
    points[1].handleInX = -0.04;
    const int id = addNote (60, 0.0, 2.0, points);
    roll.openLfoDialog (id, 1, 3);
    dialog()->onPreview = nullptr; // the session's own copies only, not the note's

    roll.rescaleLfoSession (id, 2.0);
    EXPECT_DOUBLE_EQ (dialog()->workingCurve[1].time, 0.2) << "the same length changes nothing";

    // Going from 2 to 4 beats halves the fractions and leaves the beats alone: time 0.2 was beat
    // 0.4 and becomes 0.1, still beat 0.4. The handle of 0.1 becomes 0.05.
    roll.rescaleLfoSession (id, 4.0);
    // The dialog's working curve and the roll's base points are separate copies, and they have to
    // be rescaled alike to stay in step.
    for (const auto* list : { &dialog()->workingCurve, &roll.selection.lfoDialogBasePoints })
    {
        EXPECT_DOUBLE_EQ ((*list)[1].time, 0.1);
        EXPECT_DOUBLE_EQ ((*list)[1].handleOutX, 0.05);
        EXPECT_DOUBLE_EQ ((*list)[1].handleInX, -0.02);
        EXPECT_DOUBLE_EQ ((*list)[3].time, 0.4);
    }
    // The range's ends are stored apart from the points and move with them, from 0.2 and 0.8.
    EXPECT_DOUBLE_EQ (dialog()->t0, 0.1);
    EXPECT_DOUBLE_EQ (dialog()->t1, 0.4);
    EXPECT_DOUBLE_EQ (dialog()->noteBeats, 4.0);
}

TEST_F (PianoRollEditorLfoSession, TheSessionFollowsPointsAddedInsideAndStopsWhenOneIsRemoved)
{
    const int id = addNote (60, 0.0, 1.0, { pt (0.0, 0.0), pt (0.3, 1.0), pt (0.6, 1.0), pt (1.0, 0.0) });
    roll.openLfoDialog (id, 1, 2);
    dialog()->depthSlider.setValue (0.0, juce::dontSendNotification); // renders nothing: the note keeps exactly its points
    dialog()->refreshPreview();

    // Two points added inside the range; the end point, now the note's index to + 2, moves.
    store().setPitchPoints (id, { pt (0.0, 0.0), pt (0.3, 1.0), pt (0.4, 2.0), pt (0.5, 2.0), pt (0.65, 1.5), pt (1.0, 0.0) });
    roll.syncNoteCache();
    roll.updateLfoPreview();

    // The session keeps the four points it opened with, so its end point is still index 2 although
    // the note now has it at index 4. Its time and value follow the note, from 0.6 and 1.0 to 0.65
    // and 1.5.
    EXPECT_EQ (dialog()->lastPoint, 2);
    ASSERT_EQ (dialog()->workingCurve.size(), 4u);
    EXPECT_DOUBLE_EQ (dialog()->workingCurve[2].time, 0.65);
    EXPECT_DOUBLE_EQ (dialog()->workingCurve[2].value, 1.5);
    EXPECT_DOUBLE_EQ (dialog()->t1, 0.65);
    dialog()->onCancel();

    // A point removed inside the range: the session keeps its copy from then on.
    const int other = addNote (60, 2.0, 1.0, fivePoints());
    roll.openLfoDialog (other, 1, 3);
    dialog()->depthSlider.setValue (0.0, juce::dontSendNotification);
    dialog()->refreshPreview();
    // The point at 0.5 is gone, and the last point's value changes to 3.0 as a probe: if the
    // session still followed the note, that value would turn up in its copy.
    store().setPitchPoints (other, { pt (0.0, 0.0), pt (0.2, 0.0), pt (0.8, 0.0), pt (1.0, 3.0) });
    roll.syncNoteCache();
    roll.updateLfoPreview();
    EXPECT_DOUBLE_EQ (dialog()->workingCurve.back().value, 0.0);
    // The copy still has the five points from opening, including the removed one.
    EXPECT_EQ (dialog()->workingCurve.size(), 5u);
}

TEST_F (PianoRollEditorLfoSession, ReanchoringMovesLfosOntoTheirPointsButLeavesTheEditedOne)
{
    const CurvePointList seven { pt (0.0, 0.0), pt (0.1, 0.5), pt (0.3, 1.0), pt (0.45, 0.0),
                                 pt (0.6, -1.0), pt (0.8, 0.5), pt (1.0, 0.0) };
    const int id = addNote (60, 0.0, 1.0, seven);
    // The ends sit on points 2 (0.3) and 5 (0.8), which the anchors below name.
    auto anchored = renderedSine (0.3, 0.8, 0.0);
    anchored.startAnchor = 2;
    anchored.endAnchor = 5;
    store().setPitchLfo (id, anchored);

    auto moved = seven;
    // Moves the point under the LFO's start and leaves its end alone. The index stays 2, so the
    // anchor still finds the point.
    moved[2].time = 0.35;
    store().setPitchPoints (id, moved);
    roll.reanchorNoteLfos (id);

    const auto& lfo = stored (id)->pitchLfos[0];
    EXPECT_DOUBLE_EQ (lfo.startT, 0.35);
    // The start value is read again from the moved curve, along with the time.
    EXPECT_DOUBLE_EQ (lfo.startValue, evalPitchCurve (moved, 0.35));

    auto expected = lfo;
    // The expected wave is rendered from the LFO's settings and the moved curve, not from points
    // already generated.
    expected.generatedPoints.clear();
    const auto wave = renderCurveLfo (expected, [moved] (double u) { return evalPitchCurve (moved, u); });
    EXPECT_TRUE (samePoints (lfo.generatedPoints, wave)) << "rendered against the moved curve";

    // With the dialog editing it, the LFO is the dialog's: its points stay empty meanwhile.
    roll.openLfoDialog (id, 2, 5);
    ASSERT_EQ (roll.selection.lfoDialogLfoIndex, 0);
    // A rerender here would put the wave into the LFO while the preview already plays it in the
    // note's pitch points.
    roll.reanchorNoteLfos (id);
    EXPECT_TRUE (stored (id)->pitchLfos[0].generatedPoints.empty());
}

TEST_F (PianoRollEditorLfoSession, ExpressionLfosWobbleByADepthOverTwelveWithinZeroToOne)
{
    const int id = addNote (60, 0.0, 1.0);
    setNote (id, [] (Note& n)
    {
        n.pressurePoints = { pt (0.0, 0.5), pt (1.0, 0.5) };
        n.exprLfos = { exprSine (ExprLfo::kPressure, 0.2, 0.8, 0.5, 1.2), exprSine (ExprLfo::kSlide, 0.2, 0.8, 0.5, 1.2) };
        n.slidePoints = { pt (0.0, 0.9), pt (1.0, 0.9) };
        // A depth of 24 is 24 / 12 = 2 on the scale from 0 to 1. Around a slide of 0.9 the wave
        // would leave that scale on both sides, so it has to be clamped.
        n.exprLfos[1].depth = 24.0;
    });

    roll.reanchorNoteExprLfos (id);
    const auto& lfos = stored (id)->exprLfos;
    ASSERT_FALSE (lfos[0].generatedPoints.empty());
    // A depth of 1.2 moves the pressure by 1.2 / 12 = 0.1 around the flat 0.5. The tolerance
    // allows for generated points that miss the exact peak.
    EXPECT_NEAR (maxDistanceFrom (lfos[0].generatedPoints, 0.5), 1.2 / 12.0, 0.005);

    bool clampedAtTop = false;
    for (const auto& p : lfos[1].generatedPoints)
    {
        EXPECT_GE (p.value, 0.0);
        EXPECT_LE (p.value, 1.0);
        // Reaching exactly 1.0 shows that the wave was cut off at the top and did not merely
        // happen to stay within bounds.
        clampedAtTop = clampedAtTop || p.value == 1.0;
    }
    EXPECT_TRUE (clampedAtTop);
}
} // namespace nvtest

namespace nvtest
{
TEST_F (PianoRollEditorLfoSession, ARollClosingWithTheDialogOpenLeavesNoPreviewBehind)
{
    auto old = renderedSine (0.2, 0.8);
    const int id = noteWithLfo (old);
    const Note before = *stored (id);

    {
        // A second roll on the same store. Leaving the block destroys it with its dialog still
        // open and no callback fired, so closing has to restore the note.
        PianoRollEditor other { processor.noteStore, clocks };
        other.setSize (846, 600);
        other.syncNoteCache();
        other.openLfoDialog (id, 1, 3);
        ASSERT_NE (other.dialogs.lfoDialog, nullptr);
        // Shows that the preview really was in the shared store; without this the comparison after
        // the block would prove nothing.
        EXPECT_GT (stored (id)->pitchPoints.size(), 5u);
    }

    EXPECT_TRUE (samePoints (stored (id)->pitchPoints, before.pitchPoints));
    EXPECT_TRUE (samePoints (stored (id)->pitchLfos[0].generatedPoints, before.pitchLfos[0].generatedPoints));
}
} // namespace nvtest
