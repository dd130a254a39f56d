/*
 * Drives the roll's drag helpers, some by direct call and some through simulated mouse gestures,
 * and compares the results with worked numbers. The dialog handed to the roll holds its own copy
 * of the note's curve, so a test can set the copy and the note apart and see which one wins after
 * a sync. Notes passed to the sync come from the roll's cache, so a direct write to the store has
 * to be followed by a cache sync. The refresh counter and the change callback show whether a drag
 * reached the dialog.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

#include "roll/editing/RollInputMath.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

// The small operations the drags share, and the open LFO dialog following the note it edits
// while the note is dragged.

namespace nvtest
{
namespace
{
/** An LFO dialog that counts its preview refreshes. */
class CountingLfoDialog final : public LFODialog
{
public:
    void refreshPreview() override { ++refreshes; }
    int refreshes = 0;
};

// One number sets both coordinates of a handle, and the incoming handle points back in time:
// handleIn 0.2 gives (-0.2, 0.2), handleOut 0.3 gives (0.3, 0.3).
CurvePoint point (double time, double value, double handleIn = 0.0, double handleOut = 0.0)
{
    CurvePoint p (time, value);
    p.handleInX = -handleIn;
    p.handleInY = handleIn;
    p.handleOutX = handleOut;
    p.handleOutY = handleOut;
    return p;
}

} // namespace

class PianoRollEditorDragSupport : public RollEditingFixture
{
public:
    /** Opens a counting LFO dialog on the note over the span [first, last] of its points. */
    CountingLfoDialog& openDialog (int noteId, int first, int last)
    {
        auto dialog = std::make_unique<CountingLfoDialog>();
        // The id must be in the roll's cache and first and last must index its pitch points,
        // because the pointer and both indices are used unchecked.
        const auto* note = roll.findCachedNote (noteId);
        dialog->noteId = noteId;
        dialog->noteBeats = note->lengthBeats;
        dialog->firstPoint = first;
        dialog->lastPoint = last;
        dialog->workingCurve = note->pitchPoints;
        dialog->t0 = note->pitchPoints[(size_t) first].time;
        dialog->t1 = note->pitchPoints[(size_t) last].time;
        dialog->setVisible (true);

        // Taken before the move, which empties the local pointer. The object itself stays where it
        // is, so the reference holds for as long as the roll keeps this dialog.
        auto& ref = *dialog;
        roll.dialogs.lfoDialog = std::move (dialog);
        return ref;
    }
};

TEST_F (PianoRollEditorDragSupport, TheDialogsCurveFollowsTheNoteAroundItsSpan)
{
    // The note gained a point inside the span since the dialog copied it.
    const int id = addNote (60, 2.0, 1.0, { point (0.0, 0.0, 0.0, 0.1), point (0.25, 1.0, 0.2, 0.0),
                                            point (0.4, 5.0), point (0.5, 2.0, 0.0, 0.3), point (1.0, 3.0, 0.4, 0.0) });
    auto& dialog = openDialog (id, 1, 2);
    // Four points against the note's five. The values -1, 7 and 8 occur nowhere in the note, so
    // each expectation below shows which side a point came from.
    dialog.workingCurve = { point (0.0, -1.0), point (0.25, 7.0), point (0.5, 8.0), point (1.0, -1.0) };
    dialog.workingCurve[0].isOrigin = true;

    roll.syncLfoDialogCurve (*roll.findCachedNote (id));
    const auto& copy = dialog.workingCurve;

    // Before the span from the same index, after it counted from the end; origin flags stay.
    EXPECT_DOUBLE_EQ (copy[0].value, 0.0);
    EXPECT_DOUBLE_EQ (copy[0].handleOutY, 0.1);
    EXPECT_TRUE (copy[0].isOrigin);
    // The note's last point has index 4 and the copy's has index 3. Matching by index alone would
    // have brought in the 2.0 of the note's point 3.
    EXPECT_DOUBLE_EQ (copy[3].value, 3.0);
    EXPECT_DOUBLE_EQ (copy[3].handleInY, 0.4);

    // The span keeps its own points, its ends take the note's outer handles.
    EXPECT_DOUBLE_EQ (copy[1].value, 7.0);
    EXPECT_DOUBLE_EQ (copy[1].handleInY, 0.2);
    EXPECT_DOUBLE_EQ (copy[2].value, 8.0);
    EXPECT_DOUBLE_EQ (copy[2].handleOutY, 0.3);

    // Without the end-handle option the span's ends keep theirs.
    dialog.workingCurve[1].handleInY = 0.0;
    dialog.endHandlesFollowNote = false;
    roll.syncLfoDialogCurve (*roll.findCachedNote (id));
    EXPECT_DOUBLE_EQ (dialog.workingCurve[1].handleInY, 0.0);

    // A note with fewer points than the copy, or a span outside it, changes nothing.
    for (const auto& [first, last, points] : { std::tuple { 1, 2, 3 }, std::tuple { 1, 4, 5 }, std::tuple { -1, 2, 5 } })
    {
        // Every point now has the value 9, so a sync that went ahead would show at both ends of
        // the copy. Three points are fewer than the copy's four, last = 4 lies past the copy's
        // final index 3, and first = -1 lies before its start.
        store().setPitchPoints (id, CurvePointList ((size_t) points, point (0.5, 9.0)));
        // The store was written directly, so the cached note read below would still have the old
        // points without this.
        roll.syncNoteCache();
        dialog.firstPoint = first;
        dialog.lastPoint = last;
        roll.syncLfoDialogCurve (*roll.findCachedNote (id));
        EXPECT_DOUBLE_EQ (dialog.workingCurve[0].value, 0.0) << first << " " << last << " " << points;
        EXPECT_DOUBLE_EQ (dialog.workingCurve[3].value, 3.0) << first << " " << last << " " << points;
    }
}

TEST_F (PianoRollEditorDragSupport, MovingToAPitchSplitsItIntoRowAndMicroPitch)
{
    const int id = addNote (60, 2.0, 1.0);

    struct Case
    {
        int divisions, pressNote;
        double pressMicro, delta;
        int noteNumber;
        double microPitch;
    };

    // The target is pressNote + pressMicro + delta, taken to the nearest step of 12 / divisions
    // semitones. With 19 divisions, 61.0 lies nearest to two steps above 60, which is 61.263, so
    // row 61 with 0.263 left over. In the last case 60 + 0.3 - 2.4 = 57.9 goes to 58 with nothing
    // left over.
    for (const auto& c : { Case { 19, 60, 0.0, 1.0, 61, 2.0 * 12.0 / 19.0 - 1.0 },
                           Case { 12, 127, 0.0, 0.9, 127, 0.5 },     // above 127.5: the store's limit
                           Case { 12, 60, 0.3, -2.4, 58, 0.0 } })
    {
        roll.scale.pitchDivisions = c.divisions;
        roll.moveNoteToPitch (id, c.pressNote, c.pressMicro, 3.0, c.delta);

        const Note moved = notes().front();
        EXPECT_EQ (moved.noteNumber, c.noteNumber) << c.pressNote << " " << c.delta;
        EXPECT_NEAR (moved.microPitch, c.microPitch, 1e-9) << c.pressNote << " " << c.delta;
        EXPECT_DOUBLE_EQ (moved.startBeat, 3.0);
    }
}

TEST_F (PianoRollEditorDragSupport, LanePointsUnderNotesTouchingEndToStartFollowOnce)
{
    const int lane = store().addCcLane (1, "Mod");

    // The spans below are 2 to 3, 3 to 4 and 4.2 to 5.2. The point at 1.5 lies outside them all,
    // and the one at 3.0 sits on the border of two.
    for (const double time : { 1.5, 2.5, 3.0, 3.5, 4.5 })
        store().insertCcLanePoint (lane, time, 0.5);

    roll.view.expressionLaneIndex = lane;
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (62, 3.0, 1.0);

    // Each call adds to the same list, so the point at 3.0 is met by both notes and must not be
    // entered a second time, or one drag would move it twice.
    roll.collectLanePointsUnderNote (a, 2.0);
    roll.collectLanePointsUnderNote (b, 3.0);
    roll.collectLanePointsUnderNote (-7, 4.2);   // a note that is gone counts one beat

    std::vector<double> times;

    for (const auto& [index, time] : roll.noteGestures.ccFollowPoints)
        times.push_back (time);

    EXPECT_EQ (times, (std::vector<double> { 2.5, 3.0, 3.5, 4.5 }));
}

TEST_F (PianoRollEditorDragSupport, HandleLimitsSliderFractionsAndTheEndBendGuard)
{
    struct HandleCase
    {
        double x, y, limit, expectX, expectY;
    };

    // The limit applies to the length along x, and y shrinks by the same factor to keep the
    // direction: -0.4 held to 0.1 is a factor of 0.25, so y goes from 0.2 to 0.05. In the third
    // case x is already within the limit and the long y stays. A negative limit acts as zero.
    for (const auto& c : { HandleCase { 0.4, 0.2, 0.0, 0.0, 0.0 },
                           HandleCase { -0.4, 0.2, 0.1, -0.1, 0.05 },
                           HandleCase { 0.05, 1.0, 0.1, 0.05, 1.0 },
                           HandleCase { 0.3, 0.3, -2.0, 0.0, 0.0 } })
    {
        double x = c.x, y = c.y;
        RollInputMath::limitHandleLength (x, y, c.limit);
        EXPECT_DOUBLE_EQ (x, c.expectX) << c.x << " " << c.limit;
        EXPECT_DOUBLE_EQ (y, c.expectY) << c.x << " " << c.limit;
    }

    // A width of 0 gives the same result as a width of 1, (10.5 - 10) / 1 = 0.5, so an empty
    // slider causes no division by zero. For the wide one, (60 - 10) / 200 = 0.25, and positions
    // beyond either side are held to 0 and 1.
    EXPECT_FLOAT_EQ (RollInputMath::sliderFraction (10.5f, { 10.0f, 0.0f, 0.0f, 4.0f }), 0.5f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderFraction (10.5f, { 10.0f, 0.0f, 1.0f, 4.0f }), 0.5f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderFraction (60.0f, { 10.0f, 0.0f, 200.0f, 4.0f }), 0.25f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderFraction (0.0f, { 10.0f, 0.0f, 200.0f, 4.0f }), 0.0f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderFraction (900.0f, { 10.0f, 0.0f, 200.0f, 4.0f }), 1.0f);

    Note note;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.9995, 1.0), CurvePoint (1.0, 2.0) };
    EXPECT_TRUE (PianoRollEditor::canFollowPreviousPoint (note, 0));
    // At 0.9995 a point is still let through; the one at 1.0, the end of the note, is refused.
    EXPECT_TRUE (PianoRollEditor::canFollowPreviousPoint (note, 1));
    EXPECT_FALSE (PianoRollEditor::canFollowPreviousPoint (note, 2));
}

TEST_F (PianoRollEditorDragSupport, AnEndResizeTakesTheDialogsChangeAndKeepsItsSpanOnTheSameBeats)
{
    const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());
    auto& dialog = openDialog (id, 1, 2);
    int changes = 0;

    // The change handler may reselect; the resize keeps its own selection.
    dialog.setOnChange ([this, &changes]
    {
        ++changes;
        roll.selection.focusNoteId = -1;
        roll.selection.selectedNoteIds.clear();
    });

    roll.selection.focusNoteId = id;
    roll.selection.selectedNoteIds = { id };

    // The note ends at beat 3, and a press 23 pixels to the right of that still takes hold of its
    // end.
    mouse.press (xAt (3.0) + 23.0f, yAt (60));
    mouse.drag (xAt (4.0), yAt (60));

    EXPECT_EQ (changes, 1);
    EXPECT_EQ (roll.selection.focusNoteId, id);
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });
    // The length goes from 1 to 2 beats, so times given as a fraction of the note are halved. The
    // span still runs from 0.25 * 2 = 0.5 to 0.5 * 2 = 1 beat after the note's start.
    EXPECT_DOUBLE_EQ (dialog.noteBeats, 2.0);
    EXPECT_DOUBLE_EQ (dialog.t0, 0.25);
    EXPECT_DOUBLE_EQ (dialog.t1, 0.5);
    EXPECT_DOUBLE_EQ (dialog.workingCurve[2].time, 0.5);
    EXPECT_GE (dialog.refreshes, 1);

    // A closed dialog is left alone.
    dialog.setVisible (false);
    // The gesture is still held, so this moves the note's end again, while the hidden dialog keeps
    // the values of the first drag.
    mouse.drag (xAt (5.0), yAt (60));
    EXPECT_EQ (changes, 1);
    EXPECT_DOUBLE_EQ (dialog.noteBeats, 2.0);
    mouse.release (xAt (5.0), yAt (60));
}

TEST_F (PianoRollEditorDragSupport, ACurvedBodyDragRefreshesTheDialogOpenOnItsNote)
{
    const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());
    auto& dialog = openDialog (id, 1, 2);

    // Beat 2.25 is a quarter into the note, between its first two points. The drag lifts both ends
    // of that segment by one semitone and leaves the third point at 0.
    mouse.press (xAt (2.25), yAt (60));
    // Counted after the press, so that a refresh caused by the press itself cannot satisfy the
    // check.
    const int before = dialog.refreshes;
    mouse.drag (xAt (2.25), yAt (60) - 20.0f);

    EXPECT_GT (dialog.refreshes, before);
    const Note bent = notes().front();
    ASSERT_EQ (bent.pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (bent.pitchPoints[0].value, 1.0);
    EXPECT_DOUBLE_EQ (bent.pitchPoints[1].value, 1.0);
    EXPECT_DOUBLE_EQ (bent.pitchPoints[2].value, 0.0);
    mouse.release (xAt (2.25), yAt (60) - 20.0f);

    // Rescaling needs both lengths above nothing.
    roll.rescaleLfoDialogForNote (id, 0.0);
    EXPECT_DOUBLE_EQ (dialog.noteBeats, 1.0);
}
} // namespace nvtest
