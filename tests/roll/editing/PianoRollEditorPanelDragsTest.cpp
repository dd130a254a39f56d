#include "roll/editing/RollEditingFixture.h"
#include "ui/foundation/Settings.h"

#include <cmath>

// Drags that are not note edits: the camera path's points (the Camera tool) and handles, the
// keyboard column's width, the Recording settings card's sliders and title bar and the key-binding
// list's scrollbar. None of them takes an undo step. The presses that start the last ones belong
// to the panels and the keyboard column; these tests arm the drags themselves.

namespace nvtest
{
class PianoRollEditorPanelDrags : public RollEditingFixture
{
public:
    PianoRollEditorPanelDrags()
    {
        roll.tools.currentTool = RollToolState::cameraTool;
    }

    ~PianoRollEditorPanelDrags() override
    {
        Settings::get().setPianoKeyUserWidth (0);
    }

    /** The grid's middle, y 330: a camera point's value counts rows above it. */
    float centreY() const { return roll.getGridArea().getCentreY(); }
};

//==================================================================================================
TEST_F (PianoRollEditorPanelDrags, ACameraPressTakesAPointWithin11PixelsAndAddsOneFrom12)
{
    ASSERT_EQ (centreY(), 330.0f);
    roll.camera.cameraPath = { CurvePoint (2.0, 0.0) };
    const float x = xAt (2.0);

    mouse.press (x + 11.0f, 330.0f);
    EXPECT_EQ (roll.camera.cameraPointIndex, 0);
    mouse.release (x + 11.0f, 330.0f);
    EXPECT_EQ (roll.camera.cameraPath.size(), 1u);
    EXPECT_EQ (roll.camera.cameraPointIndex, -1);

    // 12 px above it: a point on the grid line under the press, 0.6 rows up, after the first.
    mouse.press (x, 318.0f);
    ASSERT_EQ (roll.camera.cameraPath.size(), 2u);
    EXPECT_EQ (roll.camera.cameraPointIndex, 1);
    EXPECT_DOUBLE_EQ (roll.camera.cameraPath[1].time, 2.0);
    EXPECT_NEAR (roll.camera.cameraPath[1].value, 0.6, 1e-6);
    mouse.release (x, 318.0f);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorPanelDrags, ACameraPointDraggedPastItsNeighbourStaysTheDraggedOne)
{
    roll.camera.cameraPath = { CurvePoint (1.0, 0.0), CurvePoint (2.0, 1.0), CurvePoint (3.0, 0.0) };

    mouse.press (xAt (1.0), 330.0f);
    mouse.drag (xAt (2.5), 290.0f);

    const auto& path = roll.camera.cameraPath;
    ASSERT_EQ (path.size(), 3u);
    EXPECT_EQ (roll.camera.cameraPointIndex, 1);
    EXPECT_DOUBLE_EQ (path[0].time, 2.0);
    EXPECT_DOUBLE_EQ (path[1].time, 2.5);
    EXPECT_DOUBLE_EQ (path[1].value, 2.0);

    // Off the grid with Alt.
    mouse.drag (xAt (2.5) + 3.0f, 290.0f, RollMouseDriver::alt());
    EXPECT_NEAR (path[1].time, 2.53, 1e-6);
    mouse.release (xAt (2.5) + 3.0f, 290.0f);
    EXPECT_EQ (roll.camera.cameraPointIndex, -1);
}

TEST_F (PianoRollEditorPanelDrags, ACameraHandleWaitsForEightPixelsAndShiftKeepsItsLongerAxis)
{
    roll.tools.currentTool = RollToolState::pointTool;

    const struct
    {
        const char* what;
        float dx, dy;
        double h, v;
    } cases[] = {
        { "sideways", 30.0f, -10.0f, 0.3, 0.0 },
        { "upwards", 10.0f, -30.0f, 0.0, 1.5 },
        { "a tie keeps the pitch", 20.0f, -20.0f, 0.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        roll.camera.cameraPath = { CurvePoint (2.0, 0.0) };
        const float x = xAt (2.0), y = 330.0f;

        // The Point tool grabs a corner point's handles from the point itself.
        mouse.press (x, y);
        ASSERT_TRUE (roll.camera.cameraHandleActive);
        mouse.drag (x + 5.0f, y - 5.0f);
        EXPECT_FALSE (roll.camera.cameraPath[0].hasHandles()) << "inside 8 px";

        mouse.drag (x + c.dx, y + c.dy, RollMouseDriver::shift());
        mouse.release (x + c.dx, y + c.dy);

        const auto& point = roll.camera.cameraPath[0];
        EXPECT_NEAR (point.handleInX, c.h, 1e-6);
        EXPECT_NEAR (point.handleInY, c.v, 1e-6);
        EXPECT_NEAR (point.handleOutX, -c.h, 1e-6);
        EXPECT_NEAR (point.handleOutY, -c.v, 1e-6);
        EXPECT_DOUBLE_EQ (point.time, 2.0) << "the point stays";
    }
}

//==================================================================================================
TEST_F (PianoRollEditorPanelDrags, TheKeyboardEdgeStopsAt28And240AndIsSavedAtTheRelease)
{
    // The press on the keyboard's edge belongs to the keyboard column; the drag starts here.
    roll.smallDrags.keyboardWidthDragActive = true;
    roll.setEditGesture (15);

    mouse.drag (10.0f, 300.0f);
    EXPECT_EQ (roll.view.keyboardWidth, 28);
    mouse.drag (600.0f, 300.0f);
    EXPECT_EQ (roll.view.keyboardWidth, 240);
    EXPECT_EQ (Settings::get().pianoKeyUserWidth, 0) << "not while dragging";

    mouse.release (600.0f, 300.0f);
    EXPECT_FALSE (roll.smallDrags.keyboardWidthDragActive);
    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    EXPECT_EQ (Settings::get().pianoKeyUserWidth, 240);

    const auto saved = juce::JSON::parse (getSettingsFile());
    EXPECT_EQ (static_cast<int> (saved.getProperty ("pianoKeyUserWidth", {})), 240);
}

TEST_F (PianoRollEditorPanelDrags, TheRecordingCardsSlidersAndTitleBarAndTheBindingListFollowThePointer)
{
    auto& settings = Settings::get();
    const float pitchStrength = settings.getRecordSimplifyStrength();
    auto& card = roll.recordingPanel;
    card.recordingPitchSimplifyRect = { 300.0f, 200.0f, 200.0f, 10.0f };

    card.simplifySliderDrag = 0;
    mouse.drag (350.0f, 400.0f);
    EXPECT_FLOAT_EQ (settings.getRecordSimplifyStrength(), 0.25f);
    mouse.drag (900.0f, 400.0f);
    EXPECT_FLOAT_EQ (settings.getRecordSimplifyStrength(), 1.0f);
    mouse.release (900.0f, 400.0f);
    EXPECT_EQ (card.simplifySliderDrag, -1);
    settings.setRecordSimplifyStrength (pitchStrength, true);

    // A slider that is not drawn ignores the drag.
    card.simplifySliderDrag = 1;
    const float expression = settings.getRecordSimplifyStrengthExpr();
    mouse.drag (350.0f, 400.0f);
    EXPECT_FLOAT_EQ (settings.getRecordSimplifyStrengthExpr(), expression);
    mouse.release (350.0f, 400.0f);

    card.recordingPanelMove = true;
    card.recordingPanelGrab = { 10.0f, 12.0f };
    mouse.drag (200.0f, 150.0f);
    EXPECT_EQ (card.recordingPanelPosition, juce::Point<float> (190.0f, 138.0f));
    mouse.release (200.0f, 150.0f);
    EXPECT_FALSE (card.recordingPanelMove);

    // The list's scrollbar: a 400 px track, a 100 px thumb held 50 px below its top.
    auto& sheet = roll.shortcuts;
    sheet.shortcutsTrackRect = { 700.0f, 100.0f, 10.0f, 400.0f };
    sheet.shortcutsThumbRect = { 700.0f, 100.0f, 10.0f, 100.0f };
    sheet.shortcutsMaxScroll = 600.0f;
    sheet.shortcutsThumbGrab = 50.0f;
    sheet.shortcutsThumbDragging = true;
    mouse.drag (705.0f, 300.0f);
    EXPECT_FLOAT_EQ (sheet.shortcutsScroll, 300.0f);
    mouse.drag (705.0f, 900.0f);
    EXPECT_FLOAT_EQ (sheet.shortcutsScroll, 600.0f);
    mouse.release (705.0f, 900.0f);
    EXPECT_FALSE (sheet.shortcutsThumbDragging);
}
} // namespace nvtest
