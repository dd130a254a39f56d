#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// Grabbing notes by their edges: the head trims the start, the end resizes (and bends a curved
// note's end), the end grip beside a selected curved note resizes on a drag and draws the next
// note on a click.

namespace nvtest
{
class PianoRollEditorNoteEdges : public RollEditingFixture {};

TEST_F (PianoRollEditorNoteEdges, ASharedEdgeGoesToTheSideThePressLiesOn)
{
    // End to start at beat 2 (x 246), neither selected.
    const int left = addNote (60, 1.0, 1.0);
    const int right = addNote (60, 2.0, 1.0);

    struct Case
    {
        float pressX;
        double leftLength, rightStart, rightLength;
    };

    for (const auto& c : { Case { 245.0f, 1.5, 2.0, 1.0 },    // just left: the left note's end
                           Case { 247.0f, 1.0, 2.5, 0.5 } })  // just right: the right note's head
    {
        mouse.press (c.pressX, yAt (60));
        EXPECT_EQ (roll.gestures.editGestureKind, 3);
        mouse.drag (xAt (2.5), yAt (60));
        mouse.release (xAt (2.5), yAt (60));

        const auto stored = notes();
        EXPECT_DOUBLE_EQ (noteWithId (stored, left).lengthBeats, c.leftLength) << c.pressX;
        EXPECT_DOUBLE_EQ (noteWithId (stored, right).startBeat, c.rightStart) << c.pressX;
        EXPECT_DOUBLE_EQ (noteWithId (stored, right).lengthBeats, c.rightLength) << c.pressX;

        // One gesture, one undo step.
        store().undo();
        roll.syncNoteCache();
        EXPECT_DOUBLE_EQ (noteWithId (notes(), left).lengthBeats, 1.0);
        EXPECT_DOUBLE_EQ (noteWithId (notes(), right).startBeat, 2.0);
        EXPECT_FALSE (store().canUndo());

        roll.selection.focusNoteId = -1;
        roll.selection.selectedNoteIds.clear();
    }

    EXPECT_EQ (roll.gestures.editGestureKind, 0);
}

TEST_F (PianoRollEditorNoteEdges, TrimmingPastTheEndLeavesA64thWithTheEndFixed)
{
    addNote (60, 2.0, 1.0);

    mouse.press (xAt (2.0) + 1.0f, yAt (60));
    mouse.drag (xAt (5.0), yAt (60));

    const Note trimmed = notes().front();
    EXPECT_DOUBLE_EQ (trimmed.lengthBeats, 1.0 / 64.0);
    EXPECT_DOUBLE_EQ (trimmed.getEndBeat(), 3.0);

    // Back before the old start, at most to beat 0: the end still stays.
    mouse.drag (xAt (0.0) - 30.0f, yAt (60));
    mouse.release (xAt (0.0) - 30.0f, yAt (60));
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 0.0);
    EXPECT_DOUBLE_EQ (notes().front().getEndBeat(), 3.0);
}

TEST_F (PianoRollEditorNoteEdges, SeveralSelectedNotesChangeByTheSameAmount)
{
    const int a = addNote (60, 1.0, 1.0);
    const int b = addNote (64, 4.0, 2.0);
    const int unselected = addNote (67, 4.0, 1.0);
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, b };

    struct Case
    {
        const char* what;
        float pressX, dragX;
        double startA, lengthA, startB, lengthB;
    };

    for (const auto& c : { Case { "end", xAt (2.0) - 1.0f, xAt (2.5), 1.0, 1.5, 4.0, 2.5 },
                           Case { "head", xAt (1.0) + 1.0f, xAt (1.25), 1.25, 0.75, 4.25, 1.75 } })
    {
        mouse.press (c.pressX, yAt (60));
        mouse.drag (c.dragX, yAt (60));
        mouse.release (c.dragX, yAt (60));

        const auto stored = notes();
        EXPECT_DOUBLE_EQ (noteWithId (stored, a).startBeat, c.startA) << c.what;
        EXPECT_DOUBLE_EQ (noteWithId (stored, a).lengthBeats, c.lengthA) << c.what;
        EXPECT_DOUBLE_EQ (noteWithId (stored, b).startBeat, c.startB) << c.what;
        EXPECT_DOUBLE_EQ (noteWithId (stored, b).lengthBeats, c.lengthB) << c.what;
        EXPECT_DOUBLE_EQ (noteWithId (stored, unselected).lengthBeats, 1.0) << c.what;
        EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { a, b })) << c.what;

        store().undo();
        roll.syncNoteCache();
    }
}

TEST_F (PianoRollEditorNoteEdges, AnEndResizeBendsACurvedEndButGivesAPlainNoteNoPoint)
{
    // A plain note: its end follows the pointer up and right; no curve appears.
    const int plain = addNote (67, 5.0, 1.0);
    mouse.press (xAt (6.0) - 1.0f, yAt (67));
    mouse.drag (xAt (7.0), yAt (67) - 40.0f);
    mouse.release (xAt (7.0), yAt (67) - 40.0f);

    EXPECT_DOUBLE_EQ (noteWithId (notes(), plain).lengthBeats, 2.0);
    EXPECT_TRUE (noteWithId (notes(), plain).pitchPoints.empty());

    // A selected curved note, grabbed by its end grip: the new end bends two rows up.
    const int curved = addNote (60, 2.0, 1.0, flatThreePointCurve());
    roll.selection.focusNoteId = curved;
    roll.selection.selectedNoteIds = { curved };

    mouse.press (xAt (3.0) + 23.0f, yAt (60));
    mouse.drag (xAt (4.0), yAt (60) - 20.0f);
    mouse.drag (xAt (4.0), yAt (60) - 40.0f);

    Note bent = noteWithId (notes(), curved);
    EXPECT_DOUBLE_EQ (bent.lengthBeats, 2.0);
    expectPitchPoints (bent, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 2.0 } });

    // The release finds the end point in place and adds none.
    mouse.release (xAt (4.0), yAt (60) - 40.0f);
    expectPitchPoints (noteWithId (notes(), curved), { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 2.0 } });
    EXPECT_DOUBLE_EQ (roll.tools.noteLength, 2.0);

    // The grip's drag was one gesture: one undo puts the curve back.
    store().undo();
    expectPitchPoints (noteWithId (notes(), curved), { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    EXPECT_DOUBLE_EQ (noteWithId (notes(), curved).lengthBeats, 1.0);
}

TEST_F (PianoRollEditorNoteEdges, AReleaseGivesACurveThatStopsShortAnEndPointAtThePointer)
{
    // The curve ends at half the note, a semitone up; a press further right resizes the note.
    const int id = addNote (60, 2.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0) });

    mouse.press (xAt (2.8), yAt (61));
    EXPECT_TRUE (roll.noteGestures.resizeActive);
    mouse.release (xAt (2.8), yAt (61));

    expectPitchPoints (noteWithId (notes(), id), { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
    EXPECT_DOUBLE_EQ (noteWithId (notes(), id).lengthBeats, 1.0);
}

TEST_F (PianoRollEditorNoteEdges, AClickInTheEndGripDrawsTheNextNoteSizedForTheZoom)
{
    struct Case
    {
        float zoomX;  // 12.5 px per beat per zoom step
        double length;
    };

    for (const auto& c : { Case { 1.6f, 1.0 }, Case { 4.8f, 0.25 } })
    {
        roll.view.zoomX = c.zoomX;
        const int curved = addNote (60, 2.0, 1.0, flatThreePointCurve());
        roll.selection.focusNoteId = curved;
        roll.selection.selectedNoteIds = { curved };

        const float gripX = roll.beatToX (3.0) + 23.0f;
        mouse.click (gripX, yAt (60));

        const auto stored = notes();
        ASSERT_EQ (stored.size(), 2u) << c.zoomX;
        const Note drawn = stored.back();
        EXPECT_DOUBLE_EQ (drawn.lengthBeats, c.length) << c.zoomX;
        EXPECT_DOUBLE_EQ (drawn.startBeat, roll.snapTime (roll.xToBeat (gripX), false)) << c.zoomX;
        EXPECT_EQ (drawn.noteNumber, 60);
        EXPECT_EQ (roll.selection.focusNoteId, drawn.id);
        EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { drawn.id });

        // One undo step, and only the drawn note goes.
        store().undo();
        EXPECT_EQ (notes().size(), 1u);
        EXPECT_FALSE (store().canUndo());
        store().clearNotes();
        roll.syncNoteCache();
    }
}

TEST_F (PianoRollEditorNoteEdges, FivePixelsFromTheEndGripResizeInsteadOfDrawing)
{
    const int curved = addNote (60, 2.0, 1.0, flatThreePointCurve());
    roll.selection.focusNoteId = curved;
    roll.selection.selectedNoteIds = { curved };

    const float gripX = xAt (3.0) + 23.0f;
    mouse.press (gripX, yAt (60));
    mouse.drag (gripX + 4.0f, yAt (60));
    EXPECT_FALSE (roll.noteGestures.resizeActive);

    mouse.drag (gripX + 5.0f, yAt (60));
    EXPECT_TRUE (roll.noteGestures.resizeActive);
    mouse.drag (xAt (4.5), yAt (60));
    mouse.release (xAt (4.5), yAt (60));

    ASSERT_EQ (notes().size(), 1u);
    EXPECT_DOUBLE_EQ (notes().front().lengthBeats, 2.5);

    store().undo();
    EXPECT_DOUBLE_EQ (notes().front().lengthBeats, 1.0);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorNoteEdges, AnEndGripPressWhoseReleaseNeverCameTurnsNothingIntoAResize)
{
    const int curved = addNote (60, 2.0, 1.0, flatThreePointCurve());
    const int plain = addNote (64, 5.0, 1.0);
    roll.selection.focusNoteId = curved;
    roll.selection.selectedNoteIds = { curved };

    mouse.press (xAt (3.0) + 23.0f, yAt (60));

    // The next press moves the plain note; the old grip press does not resize the curved one.
    mouse.press (xAt (5.5), yAt (64));
    mouse.drag (xAt (6.5), yAt (64));
    mouse.release (xAt (6.5), yAt (64));

    EXPECT_DOUBLE_EQ (noteWithId (notes(), plain).startBeat, 6.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), curved).lengthBeats, 1.0);
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (PianoRollEditorNoteEdges, LinkedCopiesTrailTheResizeByOneEventAndCatchUpAtTheRelease)
{
    const int focused = addNote (60, 1.0, 1.0);
    const int group = store().ensureLinkGroup (focused);
    Note twin = notes().front();
    twin.startBeat = 5.0;
    twin.noteNumber = 64;
    twin.linkGroup = group;
    const int copy = store().addNoteWithData (twin);
    roll.syncNoteCache();

    mouse.press (xAt (2.0) - 1.0f, yAt (60));
    mouse.drag (xAt (2.5), yAt (60));
    EXPECT_DOUBLE_EQ (noteWithId (notes(), copy).lengthBeats, 1.0);

    mouse.drag (xAt (3.0), yAt (60));
    EXPECT_DOUBLE_EQ (noteWithId (notes(), copy).lengthBeats, 1.5);

    mouse.release (xAt (3.0), yAt (60));
    EXPECT_DOUBLE_EQ (noteWithId (notes(), copy).lengthBeats, 2.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), copy).startBeat, 5.0);
    EXPECT_EQ (noteWithId (notes(), copy).noteNumber, 64);
}

TEST_F (PianoRollEditorNoteEdges, AResizeOrTrimDraggedInAndBackOutKeepsTheCurvesOfThePress)
{
    // A 4-beat note from beat 1 whose curves have points that a shorter note would clip.
    const CurvePointList pitch { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (0.8, 1.0), CurvePoint (1.0, 0.0) };
    const CurvePointList ramp { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    const CurvePointList slide { CurvePoint (0.0, 0.5), CurvePoint (0.3, 0.9), CurvePoint (0.9, 0.1) };

    const struct
    {
        const char* what;
        bool curved;
        float pressX;
        double inBeat;
        float backX;
    } cases[] = {
        // The curved note's end is grabbed by the grip beside it, the plain note's head at its edge.
        { "end resize", true, xAt (5.0) + 20.0f, 2.5, xAt (5.0) },
        { "start trim", false, xAt (1.0) + 1.0f, 4.0, xAt (1.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store().clearNotes();
        const int id = addNote (60, 1.0, 4.0, c.curved ? pitch : CurvePointList {});
        store().setPressurePoints (id, ramp);
        store().setSlidePoints (id, slide);
        roll.syncNoteCache();
        roll.selection.focusNoteId = id;
        roll.selection.selectedNoteIds = { id };
        const Note atPress = notes().front();

        mouse.press (c.pressX, yAt (60));
        mouse.drag (xAt (c.inBeat), yAt (60));
        ASSERT_NE (notes().front().lengthBeats, 4.0);

        mouse.drag (c.backX, yAt (60));
        expectSameShape (notes().front(), atPress);

        mouse.release (c.backX, yAt (60));
        expectSameShape (notes().front(), atPress);
    }
}
} // namespace nvtest
