#include "editor/PopupMenuItems.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollPress.h"

// The navigator's mouse on the rectangles its painters store: floating and docking, stepping,
// centring on a click, dragging the view window and its edges, moving and resizing the panel, and
// nothing of it while the view follows playback.

namespace nvtest
{
class PianoRollEditorNavigatorMouse : public RollEditingFixture
{
public:
    PianoRollEditorNavigatorMouse()
    {
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer) {
            shownMenus.push_back (std::move (menu));
            answers.push_back (std::move (answer));
        };
        paint();
    }

    /** One frame, so that the painters store their rectangles. */
    void paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, true);
    }

    void floatPanel()
    {
        const auto grip = roll.timeMarks.navigatorGripArea.getCentre();
        mouse.click (grip.x, grip.y);
        paint();
    }

    RollPress at (float x, float y) const
    {
        RollPress p;
        p.x = x;
        p.y = y;
        return p;
    }

    std::vector<juce::PopupMenu> shownMenus;
    std::vector<std::function<void (int)>> answers;
};

TEST_F (PianoRollEditorNavigatorMouse, TheGripFloatsThePanelAtTheGridsTopRightAndDockDocksIt)
{
    ASSERT_FALSE (roll.timeMarks.navigatorGripArea.isEmpty());
    floatPanel();

    ASSERT_TRUE (roll.view.navigatorFloating);
    EXPECT_EQ (roll.view.navigatorStripHeight, 0);
    const auto grid = roll.getGridArea();
    const auto panel = roll.timeMarks.navigatorPanelBounds;
    EXPECT_FLOAT_EQ (panel.getRight(), std::min (grid.getRight() - 8.0f, static_cast<float> (roll.getWidth()) - 52.0f));
    EXPECT_FLOAT_EQ (panel.getY(), grid.getY() + 8.0f);

    const auto dock = roll.timeMarks.navigatorDockButton.getCentre();
    mouse.click (dock.x, dock.y);
    EXPECT_FALSE (roll.view.navigatorFloating);
    EXPECT_EQ (roll.view.navigatorStripHeight, 22);
    EXPECT_TRUE (notes().empty()) << "the presses were the navigator's";
}

TEST_F (PianoRollEditorNavigatorMouse, ItsMenuIsTheSnappingMenu)
{
    roll.timeline.timeSnapEnabled = false;
    EXPECT_EQ (entryWithId (roll.buildSnappingMenu(), 1).text, "Time Snapping  (Off)");
    roll.timeline.timeSnapEnabled = true;
    EXPECT_EQ (entryWithId (roll.buildSnappingMenu(), 1).text, "Time Snapping  (On)");
    roll.scale.tuningSnapEnabled = false;
    EXPECT_EQ (entryWithId (roll.buildSnappingMenu(), 3).text, "Tuning Snap...");
    roll.scale.tuningSnapEnabled = true;
    EXPECT_EQ (entryWithId (roll.buildSnappingMenu(), 3).text, "Tuning Snap  (On)");

    // Nothing draws an options button on the strip: its rectangle never catches a press.
    EXPECT_TRUE (roll.timeMarks.navigatorOptionsButton.isEmpty());
}

TEST_F (PianoRollEditorNavigatorMouse, WhatThePointerLitGoesOutWhenThePointerLeavesTheRoll)
{
    // A pointer that leaves the window straight from an arrow sends no move off the strip first.
    const auto left = roll.timeMarks.navigatorLeftButton.getCentre();
    mouse.move (left.x, left.y);
    ASSERT_EQ (roll.timeMarks.navigatorArrowState, -1);
    // Nor from a quick bar button, whose flyout then closes as when the pointer moves off it.
    roll.quickBar.quickBarHoverIndex = 2;
    roll.quickBar.quickBarOpacity = 1.0f;
    roll.quickBar.joinFlyout.open = true;
    roll.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { left.x, left.y }, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &roll,
                                      &roll, juce::Time::getCurrentTime(), { left.x, left.y },
                                      juce::Time::getCurrentTime(), 0, false));
    EXPECT_EQ (roll.timeMarks.navigatorArrowState, 0);
    EXPECT_EQ (roll.quickBar.quickBarHoverIndex, -1);
    EXPECT_FLOAT_EQ (roll.quickBar.quickBarOpacity, 0.5f);
    EXPECT_TRUE (roll.quickBar.joinFlyout.closing);
    EXPECT_FALSE (roll.quickBar.flipFlyout.closing) << "a closed flyout has nothing to close";
}

TEST_F (PianoRollEditorNavigatorMouse, StepButtonsAndContentClicksScrollUnlessFollowingPlayback)
{
    roll.view.scrollX = 8.0f;
    const auto right = roll.timeMarks.navigatorRightButton.getCentre();
    mouse.click (right.x, right.y);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 12.0f);
    EXPECT_EQ (roll.timeMarks.navigatorArrowState, 0);

    roll.tools.followMode = 1;
    roll.timeline.isPlaying = true;
    mouse.click (right.x, right.y);
    const auto strip = roll.timeMarks.navigatorStripBounds;
    mouse.click (strip.getRight() - 30.0f, strip.getCentreY());
    EXPECT_FLOAT_EQ (roll.view.scrollX, 12.0f);

    // A viewport drag in progress stops at the next drag.
    roll.timeMarks.navigatorViewportDrag = true;
    EXPECT_TRUE (roll.navigatorMouseDrag (at (300, 40)));
    EXPECT_FALSE (roll.timeMarks.navigatorViewportDrag);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 12.0f);

    // The rectangles are the last frame's: the view window moved with the steps.
    roll.timeline.isPlaying = false;
    paint();
    mouse.click (strip.getX() + 18.0f, strip.getCentreY());
    EXPECT_FLOAT_EQ (roll.view.scrollX, -roll.getPreRollBeats()) << "the miniature's left end centres on beat 0, clamped";
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorNavigatorMouse, EdgeDragsZoomWithinTheirLimits)
{
    const float beats = static_cast<float> (roll.getTimelineLengthBeats());
    const auto content = roll.timeMarks.navigatorStripBounds.reduced (18.0f, 0.0f);
    const auto xOfBeat = [&] (float b) { return content.getX() + b / beats * content.getWidth(); };
    const float visible = static_cast<float> (roll.view.visibleBeats);

    roll.view.scrollX = 4.0f;
    const float zoomBefore = roll.view.zoomX;
    roll.timeMarks.navigatorEdgeResize = true;
    roll.timeMarks.navigatorEdgeMode = 2;

    // A right edge within 2 beats of the left changes nothing.
    roll.navigatorMouseDrag (at (xOfBeat (5.5f), 40));
    EXPECT_FLOAT_EQ (roll.view.zoomX, zoomBefore);

    roll.navigatorMouseDrag (at (xOfBeat (4.0f + visible / 4.0f), 40));
    EXPECT_NEAR (roll.view.zoomX, 4.0f, 0.1f);

    // The whole timeline and more: never below 1.
    roll.navigatorMouseDrag (at (content.getRight() + 500.0f, 40));
    EXPECT_GE (roll.view.zoomX, 1.0f);
    EXPECT_LE (roll.view.zoomX, std::max (visible, 128.0f));

    // The left edge keeps the right one.
    roll.timeMarks.navigatorEdgeMode = 1;
    roll.view.scrollX = 0.0f;
    roll.view.zoomX = 2.0f;
    const float rightEdge = visible / 2.0f;
    roll.navigatorMouseDrag (at (xOfBeat (rightEdge - 8.0f), 40));
    EXPECT_NEAR (roll.view.scrollX + visible / roll.view.zoomX, rightEdge, 0.2f);
    EXPECT_TRUE (roll.navigatorMouseUp());
    EXPECT_FALSE (roll.navigatorMouseUp());
}

TEST_F (PianoRollEditorNavigatorMouse, VerticalResizeKeepsFourToOneHundredTwentyEightRows)
{
    floatPanel();
    const auto map = roll.timeMarks.navigatorMapArea;
    roll.view.scrollY = 40.0f;
    roll.view.zoomY = 4.0f;
    roll.timeMarks.navigatorEdgeResize = true;
    roll.timeMarks.navigatorEdgeMode = 4;

    // No notes: the rows around the view, 53..89 (37 rows), the top one being row 127 - 89 = 38.
    const float rowHeight = map.getHeight() / 37.0f;
    const auto yOfRow = [&] (float r) { return map.getY() + (r - 38.0f + 0.5f) * rowHeight; };

    // The bottom edge 3 rows below the top: fewer than 4 rows, nothing.
    roll.navigatorMouseDrag (at (map.getCentreX(), yOfRow (43.0f)));
    EXPECT_FLOAT_EQ (roll.view.zoomY, 4.0f);

    // 16 rows: zoom 8.
    roll.navigatorMouseDrag (at (map.getCentreX(), yOfRow (56.0f)));
    EXPECT_NEAR (roll.view.zoomY, 128.0f / 16.5f, 0.01f);

    // Whatever the drag, zoomY stays within 0.5..8.
    for (float y = map.getY(); y < map.getBottom(); y += 7.0f)
    {
        roll.navigatorMouseDrag (at (map.getCentreX(), y));
        EXPECT_GE (roll.view.zoomY, 0.5f);
        EXPECT_LE (roll.view.zoomY, 8.0f);
    }
}

TEST_F (PianoRollEditorNavigatorMouse, ThePanelResizesWithinItsLimitsAndMovesByItsTitle)
{
    floatPanel();
    const auto panel = roll.timeMarks.navigatorPanelBounds;
    const juce::Point<float> corner (panel.getRight() - 4.0f, panel.getBottom() - 4.0f);

    mouse.press (corner.x, corner.y);
    mouse.drag (corner.x + 2000.0f, corner.y + 2000.0f);
    EXPECT_FLOAT_EQ (roll.timeMarks.navigatorPanelBounds.getWidth(), 800.0f);
    EXPECT_FLOAT_EQ (roll.timeMarks.navigatorPanelBounds.getHeight(), 500.0f);
    mouse.drag (corner.x - 2000.0f, corner.y - 2000.0f);
    EXPECT_FLOAT_EQ (roll.timeMarks.navigatorPanelBounds.getWidth(), 200.0f);
    EXPECT_FLOAT_EQ (roll.timeMarks.navigatorPanelBounds.getHeight(), 120.0f);
    mouse.release (corner.x, corner.y);
    EXPECT_FALSE (roll.timeMarks.navigatorPanelResize);

    paint();
    const auto title = roll.timeMarks.navigatorPanelBounds.getPosition() + juce::Point<float> (30.0f, 10.0f);
    mouse.press (title.x, title.y);
    mouse.drag (title.x - 20.0f, title.y + 30.0f);
    mouse.release (title.x - 20.0f, title.y + 30.0f);
    EXPECT_FLOAT_EQ (roll.timeMarks.navigatorPanelBounds.getY(), title.y + 30.0f - 10.0f);
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorNavigatorMouse, WithNoNotesAClickOnThePanelMapsItsHeightToAll128Rows)
{
    floatPanel();
    const auto map = roll.timeMarks.navigatorMapArea;
    roll.view.zoomY = 5.12f;   // 25 rows in view
    const float rows = 128.0f / roll.view.zoomY;

    mouse.click (map.getCentreX(), map.getCentreY());
    EXPECT_NEAR (roll.view.scrollY, 127.0f - 64.0f - rows / 2.0f, 0.01f);

    // The top maps past row 127: clamped a quarter view above.
    mouse.click (map.getCentreX(), map.getY() + 0.5f);
    EXPECT_NEAR (roll.view.scrollY, -rows / 4.0f, 0.01f);
}
} // namespace nvtest
