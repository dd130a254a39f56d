#include "roll/editing/RollEditingFixture.h"

#include "model/CurveEval.h"

// Bezier handles and segments: which press takes a handle, pulling handles out of a point, the
// handle drag's pairs, the segment bend and its double press, and the clicks on handles and
// segments.

namespace nvtest
{
namespace
{
/** A point with its handles, written as in the store. */
CurvePoint curvePoint (double time, double value, double inX = 0.0, double inY = 0.0, double outX = 0.0,
                       double outY = 0.0, bool broken = false)
{
    CurvePoint p (time, value);
    p.handleInX = inX;
    p.handleInY = inY;
    p.handleOutX = outX;
    p.handleOutY = outY;
    p.handlesBroken = broken;
    return p;
}

struct Handles
{
    double inX, inY, outX, outY;
};

void expectHandles (const CurvePoint& p, Handles expected, const char* what)
{
    EXPECT_NEAR (p.handleInX, expected.inX, 1e-6) << what;
    EXPECT_NEAR (p.handleInY, expected.inY, 1e-6) << what;
    EXPECT_NEAR (p.handleOutX, expected.outX, 1e-6) << what;
    EXPECT_NEAR (p.handleOutY, expected.outY, 1e-6) << what;
}

// A 2-beat note on row 60 from beat 2: note time t lies at x = 246 + 200 t, value v at y = 350 - 20 v.
constexpr float xOf (double t) { return static_cast<float> (246.0 + 200.0 * t); }
constexpr float yOf (double v) { return static_cast<float> (350.0 - 20.0 * v); }
} // namespace

class PianoRollEditorHandleDrags : public RollEditingFixture
{
public:
    const CurvePoint& point (int index) { stored = notes().front(); return stored.pitchPoints.at ((size_t) index); }

    Note stored;
};

TEST_F (PianoRollEditorHandleDrags, AltOnAPointClearsItsHandlesOrPullsOutASymmetricPair)
{
    for (const auto tool : { RollToolState::pointTool, RollToolState::pencilTool })
    {
        const std::string what = tool == RollToolState::pointTool ? "Point" : "Pencil";

        for (const auto& n : notes())
            store().removeNote (n.id);

        roll.tools.currentTool = tool;
        roll.selection = {};
        const int id = addNote (60, 2.0, 2.0, { curvePoint (0.0, 0.0), curvePoint (0.25, 0.0, -0.1, 1.0, 0.1, -1.0),
                                                curvePoint (0.75, 0.0), curvePoint (1.0, 0.0) });
        roll.selection.selectedPoints.insert (id, 3);

        // A curved point becomes a corner: one undo step brings its handles back.
        mouse.click (xOf (0.25), yOf (0.0), RollMouseDriver::alt());
        expectHandles (point (1), { 0, 0, 0, 0 }, "cleared");
        store().undo();
        expectHandles (point (1), { -0.1, 1.0, 0.1, -1.0 }, "undone");
        EXPECT_FALSE (store().canUndo()) << what;
        roll.syncNoteCache();

        // From a corner the first 3 px do nothing; then a symmetric pair comes out towards the
        // pointer. The Point tool leaves the selection alone; the Pencil selects the point.
        mouse.press (xOf (0.75), yOf (0.0), RollMouseDriver::alt());
        mouse.drag (xOf (0.75) - 3.0f, yOf (0.0));
        expectHandles (point (2), { 0, 0, 0, 0 }, "within 3 px");

        mouse.drag (xOf (0.75) - 10.0f, yOf (0.0) - 10.0f);
        expectHandles (point (2), { -0.05, 0.5, 0.05, -0.5 }, "pulled left and up");
        EXPECT_FALSE (point (2).handlesBroken) << what;
        EXPECT_EQ (roll.selection.selectedPoints.contains (id, 3), tool == RollToolState::pointTool) << what;

        // The pointer crossing to the right takes the dragged side with it.
        mouse.drag (xOf (0.75) + 20.0f, yOf (0.0) + 20.0f);
        expectHandles (point (2), { -0.1, 1.0, 0.1, -1.0 }, "pulled right and down");
        mouse.release (xOf (0.75) + 20.0f, yOf (0.0) + 20.0f);

        EXPECT_EQ (roll.gestures.editGestureKind, 0) << what;
        store().undo();
        expectHandles (point (2), { 0, 0, 0, 0 }, "one undo step");
        EXPECT_FALSE (store().canUndo()) << what;
    }
}

TEST_F (PianoRollEditorHandleDrags, AHandleLyingOnAPointGoesToThePointOnlyForThePlainPencil)
{
    // Point 1's out-handle lies exactly on point 2.
    const CurvePointList points { curvePoint (0.0, 0.0), curvePoint (0.5, 0.0, -0.25, 0.0, 0.25, 0.0),
                                  curvePoint (0.75, 0.0), curvePoint (1.0, 0.0) };

    struct Case
    {
        RollToolState::Tool tool;
        bool alt;
        bool takesHandle;
        bool breaksHandle;
    };

    const Case cases[] = {
        { RollToolState::pencilTool, false, false, false },
        { RollToolState::pencilTool, true, true, true },
        { RollToolState::pointTool, false, true, false },
        { RollToolState::pointTool, true, true, true },
    };

    for (const auto& c : cases)
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        addNote (60, 2.0, 2.0, points);
        roll.tools.currentTool = c.tool;
        roll.selection = {};

        mouse.press (xOf (0.75), yOf (0.0), c.alt ? RollMouseDriver::alt() : juce::ModifierKeys());
        const auto what = std::string (c.tool == RollToolState::pencilTool ? "Pencil" : "Point") + (c.alt ? "+Alt" : "");

        EXPECT_EQ (roll.noteGestures.handleDragActive, c.takesHandle) << what;
        EXPECT_EQ (roll.gestures.pointDragActive, ! c.takesHandle) << what;

        if (c.takesHandle)
        {
            EXPECT_EQ (roll.noteGestures.handlePointIndex, 1) << what;
            EXPECT_FALSE (roll.noteGestures.handleIsIn) << what;
        }
        else
        {
            EXPECT_EQ (roll.gestures.dragPointIndex, 2) << what;
        }

        EXPECT_EQ (point (1).handlesBroken, c.breaksHandle) << what;
        mouse.release (xOf (0.75), yOf (0.0));
    }
}

TEST_F (PianoRollEditorHandleDrags, AnAltClickOnAHandleZeroesThatHandleOnly)
{
    for (const auto tool : { RollToolState::pencilTool, RollToolState::pointTool })
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        addNote (60, 2.0, 2.0, { curvePoint (0.0, 0.0), curvePoint (0.5, 0.0, -0.1, 1.0, 0.1, -1.0), curvePoint (1.0, 0.0) });
        roll.tools.currentTool = tool;

        // The in-handle lies 20 px left of and 20 px above its point.
        mouse.click (xOf (0.5) - 20.0f, yOf (0.0) - 20.0f, RollMouseDriver::alt());

        expectHandles (point (1), { 0.0, 0.0, 0.1, -1.0 }, "in-handle zeroed");
        EXPECT_TRUE (point (1).handlesBroken);
        EXPECT_FALSE (roll.noteGestures.handleDragActive);
        EXPECT_EQ (roll.gestures.editGestureKind, 0);

        store().undo();
        expectHandles (point (1), { -0.1, 1.0, 0.1, -1.0 }, "one undo step");
        EXPECT_FALSE (point (1).handlesBroken);
        EXPECT_FALSE (store().canUndo());
    }
}

TEST_F (PianoRollEditorHandleDrags, HandleDragPairsFollowTheirRules)
{
    // Point 1's out-handle at (316, 340); points 2 and 3 are a neighbour and a further point.
    struct Case
    {
        const char* what;
        bool broken;
        juce::ModifierKeys keys;
        float toX, toY;
        Handles dragged;
        bool pointThreeSelected;
    };

    const auto shift = RollMouseDriver::shift();
    const auto ctrl = RollMouseDriver::ctrl();

    const Case cases[] = {
        { "unbroken pair stays mirrored", false, {}, 326.0f, 320.0f, { -0.15, -1.5, 0.15, 1.5 }, false },
        { "Shift keeps the larger axis", false, shift, 336.0f, 340.0f, { -0.2, 0.0, 0.2, 0.0 }, false },
        { "Shift on a tie keeps the pitch", false, shift, 316.0f, 330.0f, { 0.0, -1.0, 0.0, 1.0 }, false },
        { "broken pair with Ctrl moves the other by the opposite change", true, ctrl, 326.0f, 320.0f,
          { -0.1, 0.0, 0.15, 1.5 }, false },
        { "broken pair without Ctrl moves one handle", true, {}, 326.0f, 320.0f, { -0.05, 1.0, 0.15, 1.5 }, false },
        { "a selected point that is not a neighbour takes the same handle", false, {}, 326.0f, 320.0f,
          { -0.15, -1.5, 0.15, 1.5 }, true },
    };

    for (const auto& c : cases)
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        const int id = addNote (60, 2.0, 2.0, { curvePoint (0.0, 0.0), curvePoint (0.25, 0.0, -0.05, 1.0, 0.1, 0.5, c.broken),
                                                curvePoint (0.5, 0.0), curvePoint (0.75, 0.0), curvePoint (1.0, 0.0) });
        roll.tools.currentTool = RollToolState::pencilTool;
        roll.selection = {};

        if (c.pointThreeSelected)
            for (const int i : { 1, 2, 3 })
                roll.selection.selectedPoints.insert (id, i);

        mouse.press (316.0f, 340.0f);
        ASSERT_TRUE (roll.noteGestures.handleDragActive) << c.what;
        mouse.drag (c.toX, c.toY, c.keys);
        mouse.release (c.toX, c.toY);

        expectHandles (point (1), c.dragged, c.what);

        // The neighbour keeps its corner; the further selected point takes the mirrored pair.
        expectHandles (point (2), { 0, 0, 0, 0 }, c.what);
        expectHandles (point (3), c.pointThreeSelected ? c.dragged : Handles { 0, 0, 0, 0 }, c.what);
    }
}

TEST_F (PianoRollEditorHandleDrags, TwoQuickPressesOnACurvedSegmentStraightenIt)
{
    roll.tools.currentTool = RollToolState::pointTool;
    const CurvePointList curved { curvePoint (0.0, 0.0, 0.0, 0.0, 0.1, 1.0), curvePoint (1.0, 0.0, -0.1, 1.0, 0.0, 0.0) };
    const int id = addNote (60, 2.0, 2.0, curved);
    const float x = xOf (0.5);
    const float y = yOf (evalPitchCurve (curved, 0.5));
    ASSERT_TRUE (roll.findCurveSegmentAt (x, y).isHit());

    const auto isStraight = [this]
    {
        return ! point (0).hasHandles() && ! point (1).hasHandles();
    };

    const auto recurve = [&]
    {
        store().setPitchPoints (id, curved);
        roll.syncNoteCache();
    };

    // 400 ms apart (press to press) is no double press.
    mouse.click (x, y);
    clocks.advance (400 - 2 * mouse.msPerEvent);
    mouse.click (x, y);
    EXPECT_FALSE (isStraight());
    EXPECT_FALSE (store().canUndo());

    // The press after that one is quick, and so is one 19 px away: the segment straightens.
    mouse.click (x + 19.0f, y);
    EXPECT_TRUE (isStraight());
    EXPECT_EQ (roll.gestures.editGestureKind, 0);

    store().undo();
    EXPECT_FALSE (isStraight());
    EXPECT_FALSE (store().canUndo());

    // A third quick press starts a new count; the fourth straightens again.
    recurve();
    mouse.click (x, y);
    EXPECT_FALSE (isStraight());
    mouse.click (x, y);
    EXPECT_TRUE (isStraight());

    // 20 px away is too far for a double press.
    recurve();
    mouse.click (x, y);
    mouse.click (x + 20.0f, y);
    EXPECT_TRUE (point (0).hasHandles());
}

TEST_F (PianoRollEditorHandleDrags, APointToolDragOnASegmentBendsItTowardsThePointer)
{
    roll.tools.currentTool = RollToolState::pointTool;
    const CurvePointList curved { curvePoint (0.0, 0.0, 0.0, 0.0, 0.1, 1.0), curvePoint (1.0, 0.0, -0.1, 1.0, 0.0, 0.0) };
    addNote (60, 2.0, 2.0, curved);
    const float x = xOf (0.5);
    const float y = yOf (evalPitchCurve (curved, 0.5));

    // 3 px: nothing, not even an undo step.
    mouse.press (x, y);
    mouse.drag (x + 3.0f, y);
    expectHandles (point (0), { 0, 0, 0.1, 1.0 }, "3 px");
    EXPECT_FALSE (point (0).handlesBroken);
    EXPECT_FALSE (store().canUndo());

    // 5 px: the segment's points break and both control points sit under the pointer.
    mouse.drag (x + 3.0f, y + 4.0f);
    EXPECT_TRUE (point (0).handlesBroken);
    EXPECT_TRUE (point (1).handlesBroken);
    EXPECT_EQ (roll.gestures.editGestureKind, 5);

    const double pointerT = (roll.xToBeat (x + 3.0f) - 2.0) / 2.0;
    const double pointerValue = (350.0 - (y + 4.0f)) / 20.0;
    EXPECT_NEAR (point (0).time + point (0).handleOutX, pointerT, 1e-6);
    EXPECT_NEAR (point (1).time + point (1).handleInX, pointerT, 1e-6);
    EXPECT_NEAR (point (0).value + point (0).handleOutY, pointerValue, 1e-6);
    EXPECT_NEAR (point (1).value + point (1).handleInY, pointerValue, 1e-6);

    // Far left the control points stay 5 % of the segment inside it; the other handles stay.
    mouse.drag (60.0f, y);
    EXPECT_NEAR (point (0).handleOutX, 0.05, 1e-9);
    EXPECT_NEAR (point (1).handleInX, -0.95, 1e-9);
    EXPECT_DOUBLE_EQ (point (0).handleInX, 0.0);
    EXPECT_DOUBLE_EQ (point (1).handleOutX, 0.0);
    mouse.release (60.0f, y);

    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    EXPECT_FALSE (roll.gestures.segmentBendActive);
    store().undo();
    expectHandles (point (0), { 0, 0, 0.1, 1.0 }, "one undo step");
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorHandleDrags, AnAltClickOnASegmentPutsOnePointThereInOneUndoStep)
{
    roll.tools.currentTool = RollToolState::pointTool;
    const int id = addNote (60, 2.0, 2.0, { curvePoint (0.0, 0.0), curvePoint (1.0, 0.0) });

    mouse.click (xOf (0.5), yOf (0.0), RollMouseDriver::alt());

    const auto points = notes().front().pitchPoints;
    ASSERT_EQ (points.size(), 3u);
    EXPECT_DOUBLE_EQ (points[1].time, 0.5);
    EXPECT_FALSE (roll.gestures.segmentBendActive);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());

    store().undo();
    EXPECT_EQ (notes().front().pitchPoints.size(), 2u);
    EXPECT_FALSE (store().canUndo());
    EXPECT_EQ (notes().front().id, id);
}

TEST_F (PianoRollEditorHandleDrags, SegmentClicksSelectAndShiftClicksTakeBackAllButSharedPoints)
{
    const int id = addNote (60, 2.0, 2.0, { curvePoint (0.0, 0.0), curvePoint (0.25, 1.0), curvePoint (0.5, 0.0),
                                            curvePoint (0.75, 1.0), curvePoint (1.0, 0.0) });
    const auto selectedPoints = [this]
    {
        std::set<std::pair<int, int>> points (roll.selection.selectedPoints.begin(), roll.selection.selectedPoints.end());
        return points;
    };

    using Pairs = std::set<std::pair<int, int>>;

    // Segment 1 runs from (0.25, 1) to (0.5, 0), segment 2 from (0.5, 0) to (0.75, 1).
    mouse.click (xOf (0.375), yOf (0.5));
    EXPECT_EQ (roll.selection.selectedSegments, (Pairs { { id, 1 } }));
    EXPECT_EQ (selectedPoints(), (Pairs { { id, 1 }, { id, 2 } }));
    EXPECT_EQ (roll.selection.focusNoteId, id);
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });

    mouse.click (xOf (0.625), yOf (0.5), RollMouseDriver::shift());
    EXPECT_EQ (roll.selection.selectedSegments, (Pairs { { id, 1 }, { id, 2 } }));
    EXPECT_EQ (selectedPoints(), (Pairs { { id, 1 }, { id, 2 }, { id, 3 } }));

    // Point 2 also ends segment 2, so it stays.
    mouse.click (xOf (0.375), yOf (0.5), RollMouseDriver::shift());
    EXPECT_EQ (roll.selection.selectedSegments, (Pairs { { id, 2 } }));
    EXPECT_EQ (selectedPoints(), (Pairs { { id, 2 }, { id, 3 } }));
}

TEST_F (PianoRollEditorHandleDrags, ThePointToolWorksTheCameraPathsHandles)
{
    roll.tools.currentTool = RollToolState::pointTool;
    const float centreY = roll.getGridArea().getCentreY();
    const auto cameraXY = [&] (double beat, double rows) { return juce::Point<float> (xAt (beat), centreY - 20.0f * (float) rows); };

    auto& path = roll.camera.cameraPath;
    path = { curvePoint (1.0, 0.0), curvePoint (3.0, 2.0, -0.5, 1.0, 0.5, -1.0), curvePoint (5.0, 0.0) };

    // The out-handle of the curved point, within 10 px: broken, dragged on its own.
    const auto outHandle = cameraXY (3.5, 1.0);
    mouse.press (outHandle.x + 6.0f, outHandle.y + 6.0f);
    EXPECT_TRUE (roll.camera.cameraHandleActive);
    EXPECT_EQ (roll.camera.cameraHandlePoint, 1);
    EXPECT_TRUE (roll.camera.cameraHandleIsOut);
    EXPECT_FALSE (roll.camera.cameraHandleWait);
    EXPECT_TRUE (path[1].handlesBroken);
    mouse.release (outHandle.x + 6.0f, outHandle.y + 6.0f);
    EXPECT_FALSE (roll.camera.cameraHandleActive);
    EXPECT_EQ (roll.camera.cameraHandlePoint, -1);

    // A click on the curved point makes it a corner and drags nothing.
    const auto curvedPoint = cameraXY (3.0, 2.0);
    mouse.press (curvedPoint.x, curvedPoint.y);
    EXPECT_FALSE (path[1].hasHandles());
    EXPECT_FALSE (path[1].handlesBroken);
    EXPECT_FALSE (roll.camera.cameraHandleActive);
    mouse.release (curvedPoint.x, curvedPoint.y);

    // From a corner point a drag waits to leave the press's circle before pulling handles.
    const auto corner = cameraXY (5.0, 0.0);
    mouse.press (corner.x, corner.y);
    EXPECT_TRUE (roll.camera.cameraHandleActive);
    EXPECT_EQ (roll.camera.cameraHandlePoint, 2);
    EXPECT_TRUE (roll.camera.cameraHandleWait);
    EXPECT_FLOAT_EQ (roll.camera.cameraHandlePressX, corner.x);
    mouse.release (corner.x, corner.y);

    // Nothing of the notes took an undo step.
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
