// The IMAGE panel: drawn only while a picture is shown, its texts and ranges, and the rectangles
// the presses test.

#include "roll/commands/RollImagePanel.h"
#include "roll/editing/RollEditingFixture.h"
#include "support/ComponentSnapshot.h"

namespace nvtest
{
// Painting fills the rectangles in roll.image, so a test has to call paintPanel before it reads
// them or aims a press at them.
class PianoRollEditorImagePanel : public RollEditingFixture
{
public:
    // Paints the panel alone onto an image of the roll's size, so the roll's coordinates serve
    // directly as pixel positions. The opaque fill gives a known colour against which a test can
    // tell painted from unpainted pixels.
    juce::Image paintPanel()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF141820));
        roll.paintImagePanel (g);
        return image;
    }

    // The picture and the flag are set together, but the panel's rectangles stay as they were
    // until the next paintPanel.
    void showPicture()
    {
        roll.image.backgroundImage = juce::Image (juce::Image::ARGB, 40, 30, true);
        roll.image.hasBackgroundImage = true;
    }
};

TEST_F (PianoRollEditorImagePanel, WithoutAPictureNothingIsDrawnAndPressesReachTheNotes)
{
    const int id = addNote (60, 7.0, 0.5);
    roll.image.panelRect = { 600.0f, 100.0f, 150.0f, 210.0f }; // left from an earlier frame
    const auto image = paintPanel();

    EXPECT_TRUE (roll.image.panelRect.isEmpty());
    EXPECT_TRUE (roll.image.lockRect.isEmpty());
    EXPECT_TRUE (roll.image.clearRect.isEmpty());

    for (const auto& slider : roll.image.sliderRects)
        EXPECT_TRUE (slider.isEmpty());

    // The pixel lies inside the leftover rectangle, which spans x 600 to 750 and y 100 to 310, so
    // a panel drawn there would change its colour.
    EXPECT_EQ (image.getPixelAt (700, 300), juce::Colour (0xFF141820));

    roll.tools.currentTool = RollToolState::selectTool;
    // Beat 7.2 falls within the note, which runs from beat 7.0 to 7.5.
    mouse.click (xAt (7.2), yAt (60));
    EXPECT_EQ (roll.selection.focusNoteId, id);
}

TEST_F (PianoRollEditorImagePanel, LayoutTextsAndRanges)
{
    showPicture();
    roll.image.imageOpacity = 0.5f;
    const auto image = saveImageSnapshot (paintPanel(), "roll-image-panel");

    const auto grid = roll.getGridArea();
    const auto panel = roll.image.panelRect;
    EXPECT_FLOAT_EQ (panel.getWidth(), 150.0f);
    EXPECT_FLOAT_EQ (panel.getHeight(), 210.0f);
    // The panel keeps 8 pixels from the grid's right edge and is centred on its height.
    EXPECT_FLOAT_EQ (panel.getRight(), grid.getRight() - 8.0f);
    EXPECT_FLOAT_EQ (panel.getCentreY(), grid.getCentreY());
    EXPECT_FLOAT_EQ (roll.image.panelWidth, 150.0f);
    // The fill is translucent (alpha 0xDD), so the expected pixel is that colour laid over the
    // backdrop from paintPanel. The sample sits 3 pixels below the top edge.
    EXPECT_EQ (image.getPixelAt ((int) panel.getCentreX(), (int) panel.getY() + 3).getRed(),
               juce::Colour (0xFF141820).overlaidWith (juce::Colour (0xDD0A1520)).getRed());

    for (const auto& slider : roll.image.sliderRects)
    {
        EXPECT_FLOAT_EQ (slider.getWidth(), 138.0f);
        EXPECT_FLOAT_EQ (slider.getHeight(), 14.0f);
        EXPECT_TRUE (panel.contains (slider));
    }

    EXPECT_TRUE (panel.contains (roll.image.lockRect));
    EXPECT_TRUE (panel.contains (roll.image.clearRect));

    // A copy takes the changes, so the roll's own overlay stays as painted. The 64 is the span of
    // Position X in beats: fraction 0.5 gives beat 32 further down.
    auto overlay = roll.image;
    const auto rows = RollImagePanel::rows (overlay, 64);
    EXPECT_EQ (rows[0].valueText, "50%");

    // Position Y spans -20..147; Scale W at the far right is 10.00x, at the far left 0.1.
    RollImagePanel::applyFraction (overlay, RollImagePanel::positionY, 0.0f, 64);
    EXPECT_FLOAT_EQ (overlay.imagePitch, -20.0f);
    RollImagePanel::applyFraction (overlay, RollImagePanel::positionY, 1.0f, 64);
    EXPECT_FLOAT_EQ (overlay.imagePitch, 147.0f);
    // While locked, the two scales move together, so the lock has to be off before Scale H can be
    // expected to stay at 1.0.
    overlay.imageLocked = false;
    RollImagePanel::applyFraction (overlay, RollImagePanel::scaleW, 1.0f, 64);
    EXPECT_EQ (RollImagePanel::rows (overlay, 64)[RollImagePanel::scaleW].valueText, "10.00x");
    EXPECT_FLOAT_EQ (overlay.imageScaleH, 1.0f) << "free scales move alone";
    RollImagePanel::applyFraction (overlay, RollImagePanel::scaleW, 0.0f, 64);
    EXPECT_FLOAT_EQ (overlay.imageScaleW, 0.1f);
    RollImagePanel::applyFraction (overlay, RollImagePanel::positionX, 0.5f, 64);
    EXPECT_FLOAT_EQ (overlay.imageBeat, 32.0f);
    EXPECT_EQ (RollImagePanel::rows (overlay, 64)[RollImagePanel::positionX].valueText, "32.0b");
}

TEST_F (PianoRollEditorImagePanel, PressesChangeTheOverlayAndNeverReachTheNotes)
{
    showPicture();
    paintPanel();
    const auto panel = roll.image.panelRect;
    const int id = addNote (60, 0.0, 50.0); // under the whole panel

    // With Locked on, dragging Scale H moves Scale W too.
    roll.image.imageLocked = true;
    const auto scaleH = roll.image.sliderRects[RollImagePanel::scaleH];
    mouse.press (scaleH.getCentreX(), scaleH.getCentreY());
    // The drag ends 20 pixels past the slider's right edge. The fraction has to stop at 1 there,
    // which gives the top scale of 10 and nothing beyond it.
    mouse.drag (scaleH.getRight() + 20.0f, scaleH.getCentreY());
    mouse.release (scaleH.getRight() + 20.0f, scaleH.getCentreY());
    EXPECT_FLOAT_EQ (roll.image.imageScaleH, 10.0f);
    EXPECT_FLOAT_EQ (roll.image.imageScaleW, 10.0f);

    // The panel's empty background consumes the press.
    roll.selection.focusNoteId = -1;
    // Focus was set to -1 just before, so a press that got through and focused the note would
    // show. The count of one also rules out a note being added or removed.
    mouse.click (panel.getX() + 3.0f, panel.getY() + 3.0f);
    EXPECT_EQ (roll.selection.focusNoteId, -1);
    EXPECT_EQ (notes().size(), 1u);
    juce::ignoreUnused (id);

    mouse.click (roll.image.clearRect.getCentreX(), roll.image.clearRect.getCentreY());
    EXPECT_FALSE (roll.image.hasBackgroundImage);
    // The test does not call paintPanel again, so handling the click has to empty the rectangle as
    // well as drop the picture.
    EXPECT_TRUE (roll.image.panelRect.isEmpty());
}
} // namespace nvtest
