/*
 * Clicks and drags on the panels and chips laid over the roll, and checks the state each press
 * leaves behind. The presses are tested against stored rectangles, so a test either fills these in
 * by hand or runs the painter first. Drags that hold something, such as a slider or the panel's
 * edge, must also let go of it on release.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"

// The hot areas the press tests before everything else: the capture panel and its lane chips, the record chip, the IMAGE panel and the EXPRESSION panel's edge.

namespace nvtest
{
class PianoRollEditorEarlyOverlays : public RollEditingFixture
{
public:
    void clickCentre (juce::Rectangle<float> area, juce::ModifierKeys keys = {})
    {
        // An empty rectangle has no usable centre. The assertion returns from this helper alone:
        // the click is left out, the failure is recorded and the calling test runs on.
        ASSERT_FALSE (area.isEmpty());
        mouse.click (area.getCentreX(), area.getCentreY(), keys);
    }

    ScopedCardSettings keep;
};

TEST_F (PianoRollEditorEarlyOverlays, ThePitchBendChipAddsArmsAndShowsItsLane)
{
    roll.panels.capturePanelOpen = true;
    roll.capturePanel.capturePanelRect = { 300.0f, 200.0f, 200.0f, 200.0f };
    // Two rows set by hand, at y 210 to 230 and 240 to 260, so the clicks at 220 and 250 each land
    // in the middle of one. The first row's 4 comes back below as the expression lane kind.
    roll.capturePanel.captureItems = { { { 310.0f, 210.0f, 180.0f, 20.0f }, 4, -1 },
                                       { { 310.0f, 240.0f, 180.0f, 20.0f }, 1, 1 } };
    ASSERT_FALSE (roll.view.expressionPanelOpen);

    mouse.click (400.0f, 220.0f);
    ASSERT_EQ (roll.ccLaneCache.size(), 1u);
    const auto& lane = roll.ccLaneCache.front();
    EXPECT_EQ (lane.name, "Pitch Bend");
    EXPECT_TRUE (roll.tools.armedLanes[lane.id]);
    EXPECT_EQ (roll.view.expressionLaneKind, 4);
    EXPECT_EQ (roll.view.expressionLaneIndex, lane.id);
    EXPECT_TRUE (roll.view.expressionPanelOpen);

    // The pressure row switches its capture flag.
    mouse.click (400.0f, 250.0f);
    EXPECT_FALSE (processor.midiTakeRecorder.recordPressure.load());
}

TEST_F (PianoRollEditorEarlyOverlays, TheRecordChipTogglesTheCapturePanelAndNotOnTheRightButton)
{
    roll.tick.recArmedBadgeBounds = { 400.0f, 100.0f, 80.0f, 20.0f };

    mouse.click (440.0f, 110.0f, {}, 1);
    EXPECT_TRUE (roll.panels.capturePanelOpen);

    // The panel is still open from the left click, so a toggle here would close it.
    mouse.press (440.0f, 110.0f, {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (440.0f, 110.0f);
    EXPECT_TRUE (roll.panels.recordingPanelOpen) << "the right button opens the Recording settings";
    EXPECT_TRUE (roll.panels.capturePanelOpen) << "the right button does not toggle the capture panel";
}

TEST_F (PianoRollEditorEarlyOverlays, TheImagePanelLocksItsScales)
{
    roll.image.hasBackgroundImage = true;
    roll.image.backgroundImage = juce::Image (juce::Image::ARGB, 4, 4, true);
    roll.image.imageLocked = false;
    roll.image.imageScaleW = 3.0f;
    roll.image.imageScaleH = 1.0f;

    // The presses test the rectangles the painter left.
    juce::Image canvas (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (canvas);
    // Fills lockRect and sliderRects, which are needed for the clicks below. The canvas is just
    // something to draw on; its pixels are not read.
    roll.paintImagePanel (g);

    clickCentre (roll.image.lockRect);
    EXPECT_TRUE (roll.image.imageLocked);
    // Locking copies the width scale of 3 over the height scale of 1.
    EXPECT_FLOAT_EQ (roll.image.imageScaleH, 3.0f);

    clickCentre (roll.image.lockRect);
    EXPECT_FALSE (roll.image.imageLocked);
    EXPECT_FLOAT_EQ (roll.image.imageScaleH, 3.0f) << "turning it off copies nothing";

    // The opacity slider follows the drag.
    const auto opacity = roll.image.sliderRects[0];
    mouse.press (opacity.getX(), opacity.getCentreY());
    // Twenty pixels past the slider's right end, where the value is held at 1.
    mouse.drag (opacity.getRight() + 20.0f, opacity.getCentreY());
    EXPECT_FLOAT_EQ (roll.image.imageOpacity, 1.0f);
    mouse.release (opacity.getRight() + 20.0f, opacity.getCentreY());
    EXPECT_EQ (roll.cards.imageSliderDrag, -1);
}

TEST_F (PianoRollEditorEarlyOverlays, TheExpressionEdgeStopsAt60And400)
{
    roll.view.expressionPanelOpen = true;
    roll.view.expressionPanelAnim = 1.0f;
    const float edge = roll.getGridArea().getBottom();
    const int height = roll.view.expressionPanelHeight;

    // The bottom of the grid is the top edge of the panel, and a press 2 pixels below it takes
    // hold of that edge.
    mouse.press (400.0f, edge + 2.0f);
    ASSERT_TRUE (roll.cards.expressionPanelResize);
    // Dragging up makes the panel taller. Both drags go 2000 pixels, far past the limits, so the
    // limits alone decide the height.
    mouse.drag (400.0f, edge - 2000.0f);
    EXPECT_EQ (roll.view.expressionPanelHeight, 400);
    mouse.drag (400.0f, edge + 2000.0f);
    EXPECT_EQ (roll.view.expressionPanelHeight, 60);
    mouse.release (400.0f, edge + 2000.0f);
    EXPECT_FALSE (roll.cards.expressionPanelResize);
    // The panel did not start at 60, so the lower limit was reached by dragging.
    EXPECT_NE (height, 60);
}
} // namespace nvtest
