/*
 * Paints one overlay of the piano roll at a time over a plain background, then checks single
 * pixels and the bounding box of what was drawn. SelectionScene builds a roll with two notes; a
 * test sets the roll's gesture, tool, selection or gamepad state directly, hands a paint method to
 * alone or drawn, and compares the picture with positions worked out from the view. No mouse or
 * key events are involved, so a state set early in a test stays on until that test turns it off.
 * Some tests also save a snapshot of the whole roll.
 */
#include "roll/view/overlays/RollEditOverlays.h"
#include "roll/view/overlays/RollOverlayFixtures.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::beatX;

// Opaque amber. The same red, green and blue return with a lower alpha in the highlight marquee
// and the halo of a point, where the tests expect the colour blended with the background.
const juce::Colour kAmber { 0xFFFBBF24 };

const auto kBackground = nvtest::kLayerBackground;

/** Two notes, pitch 60 (bent to 62) from beat 4 and pitch 64 from beat 7 to 10. */
struct SelectionScene
{
    SelectionScene()
    {
        // Curve points are pairs of time within the note (0 to 1) and pitch offset. The middle one
        // lies at beat 4 + 0.5 x 2 = 5 and pitch 60 + 2 = 62, a spot the point highlight test
        // relies on.
        a = rig.add (nvtest::plainNote (60, 4.0, 2.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } }));
        b = rig.add (nvtest::plainNote (64, 7.0, 3.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }));
    }

    /** The overlay drawn alone over the plain background. */
    juce::Image alone (nvtest::Painter painter) { return nvtest::paintAlone (roll, painter); }
    // An empty rectangle means that nothing was painted, which is how the tests check that a state
    // hides an overlay.
    juce::Rectangle<int> drawn (nvtest::Painter painter) { return nvtest::drawnBounds (alone (painter)); }

    // Must stay declared before roll: members are initialised in this order, and roll refers into
    // rig.
    nvtest::OverlayRig rig;
    PianoRollEditor& roll = rig.roll;
    int a = 0, b = 0;
};
} // namespace

TEST (PianoRollEditorOverlays, TheMarqueeIsBlueForNotesAndAmberForAHighlight)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.marqueeActive = true;
    roll.gestures.marqueeStart = { 400.0f, 300.0f };
    roll.gestures.marqueeEnd = { 300.0f, 200.0f };  // dragged up and left

    auto image = scene.alone (&PianoRollEditor::paintMarquee);
    EXPECT_TRUE (nvtest::pixelIs (image, 350, 250, nvtest::overBackground (juce::Colour (0x2052A0FF)), 2));
    // The drag covers 300 to 400 across and 200 to 300 down, although its end lies above and left
    // of its start. The allowed area adds one pixel on each side for the outline.
    EXPECT_TRUE (juce::Rectangle<int> (299, 199, 102, 102).contains (nvtest::drawnBounds (image)));

    roll.gestures.marqueeHighlight = true;
    image = scene.alone (&PianoRollEditor::paintMarquee);
    EXPECT_TRUE (nvtest::pixelIs (image, 350, 250, nvtest::overBackground (juce::Colour (0x21FBBF24)), 2));

    // The flag alone hides the marquee; its corners keep their values.
    roll.gestures.marqueeActive = false;
    EXPECT_TRUE (scene.drawn (&PianoRollEditor::paintMarquee).isEmpty());
}

TEST (PianoRollEditorOverlays, TheNoteBoxShowsForSelectToolsClippedToTheGrid)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    const auto noteBox = &PianoRollEditor::paintNoteSelectionBox;
    // Selected notes alone are not enough: the first check below keeps the tool the scene starts
    // with and expects no box.
    roll.selection.selectedNoteIds = { scene.a, scene.b };

    // The Pencil shows it only while it selects by highlight, and while its grips are live.
    EXPECT_TRUE (scene.drawn (noteBox).isEmpty());
    roll.gestures.highlightSelecting = true;
    EXPECT_FALSE (scene.drawn (noteBox).isEmpty());
    roll.gestures.highlightSelecting = false;
    roll.noteGestures.transformBoxShown = true;
    EXPECT_FALSE (scene.drawn (noteBox).isEmpty());
    roll.noteGestures.transformBoxShown = false;

    roll.tools.currentTool = RollToolState::selectTool;
    const auto image = scene.alone (noteBox);
    const auto bounds = roll.getNoteSelectionBounds();
    // The expected box follows from the selection's bounds and the current geometry, so it is
    // computed before the view scrolls further down. The result is dereferenced at once, which
    // requires a selection that yields a box.
    const auto box = *RollEditOverlays::noteSelectionBox (roll.getGeometry(), { bounds.minBeat, bounds.maxBeat,
                                                                                bounds.minPitch, bounds.maxPitch });
    // Its top-left handle: white with an amber edge, 8 x 8.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getX(), (int) box.getY(), juce::Colours::white, 2));
    // The handle is centred on the corner, so its left edge lies 4 px to the left. The tolerance
    // of 60 accepts an edge blended with its neighbours.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getX() - 4, (int) box.getY(), kAmber, 60)) << "its edge";
    // Half a handle is 4 px; the other half pixel leaves room for its edge.
    EXPECT_TRUE (box.expanded (4.5f).getSmallestIntegerContainer().contains (nvtest::drawnBounds (image)));
    // Dashes of 5 px with gaps of 5 px along the top edge from its left end.
    const int top = (int) box.getY();
    // A dash and a gap make 10 px, so the second dash starts here, clear of the handle that covers
    // the first 4 px. Offset 1 falls in the dash (0 to 5) and offset 7 in the gap (5 to 10).
    const int dashX = (int) box.getX() + 10;
    EXPECT_FALSE (nvtest::pixelIs (image, dashX + 1, top, kBackground, 8));
    EXPECT_TRUE (nvtest::pixelIs (image, dashX + 7, top, kBackground, 2)) << "a gap";

    // Not while a marquee is drawn.
    roll.gestures.marqueeActive = true;
    EXPECT_TRUE (scene.drawn (noteBox).isEmpty());
    roll.gestures.marqueeActive = false;

    // Notes reaching beyond the view: the box ends at the grid, and its handles there stay.
    roll.view.scrollX = 5.0f;
    // Beat 4 now lies left of the view, so the box's left side is held at x 46, where the grid
    // begins. The scroll is horizontal, which is why top is still valid.
    const auto scrolled = scene.alone (noteBox);
    EXPECT_TRUE (nvtest::pixelIs (scrolled, 46, top, juce::Colours::white, 2)) << "left-top handle at the grid";
    // 46 - 4 = 42: the box is clipped to the grid, its handles are not.
    EXPECT_EQ (nvtest::drawnBounds (scrolled).getX(), 42) << "a handle reaches 4 px past the grid";
}

TEST (PianoRollEditorOverlays, ThePointBoxNeedsThreeSelectedPoints)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    const auto pointBox = &PianoRollEditor::paintPointSelectionBox;
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (scene.a, 0);
    roll.selection.selectedPoints.insert (scene.a, 1);
    EXPECT_TRUE (scene.drawn (pointBox).isEmpty()) << "two points";

    // The third point belongs to the other note, so the minimum of three counts across notes.
    roll.selection.selectedPoints.insert (scene.b, 0);
    nvtest::saveComponentSnapshot (roll, "roll-point-selection-box");
    const auto image = scene.alone (pointBox);
    const auto bounds = roll.getPointSelectionBounds();
    const auto box = *RollEditOverlays::pointSelectionBox (roll.getGeometry(),
                                                           { bounds.minBeat, bounds.maxBeat, bounds.minPitch, bounds.maxPitch },
                                                           roll.view.pitchPointSize);
    const auto drawn = nvtest::drawnBounds (image);
    // These two checks bound the drawing from both sides: it covers the whole box and reaches at
    // most about 4.5 px beyond it.
    EXPECT_TRUE (drawn.toFloat().contains (box));
    EXPECT_TRUE (box.expanded (4.5f).getSmallestIntegerContainer().contains (drawn));

    // The move handle's amber dot in the middle.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getCentreX(), (int) box.getCentreY(), kAmber, 2));

    // Not with the Select tool, nor while a highlight selection holds notes.
    roll.tools.currentTool = RollToolState::selectTool;
    EXPECT_TRUE (scene.drawn (pointBox).isEmpty());
    roll.tools.currentTool = RollToolState::pencilTool;
    roll.gestures.highlightSelecting = true;
    roll.selection.selectedNoteIds = { scene.a };
    EXPECT_TRUE (scene.drawn (pointBox).isEmpty());
    // The Pencil and highlightSelecting stay set from here on. Clearing the notes is what lets the
    // point box appear again for the last check.
    roll.selection.selectedNoteIds.clear();

    // Three points on one spot still give a box of 12 x 12 or more.
    roll.selection.selectedPoints.clear();
    // All three points share beat 20.5 and pitch 50, so their bounds have no width or height and
    // the size has to come from a minimum.
    const int c = scene.rig.add (nvtest::plainNote (50, 20.0, 1.0, { { 0.5, 0.0 }, { 0.5, 0.0 }, { 0.5, 0.0 } }));

    for (int i = 0; i < 3; ++i)
        roll.selection.selectedPoints.insert (c, i);

    const auto spot = scene.drawn (pointBox);
    EXPECT_GE (spot.getWidth(), 12);
    EXPECT_GE (spot.getHeight(), 12);
}

TEST (PianoRollEditorOverlays, ACutLineShowsFromThreePixels)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.cutDragActive = true;
    roll.gestures.cutStart = { 300.0f, 200.0f };
    // This drag is about 2.2 px long (2 across, 1 down), just short of the three pixels.
    roll.gestures.cutEnd = { 302.0f, 201.0f };
    EXPECT_TRUE (scene.drawn (&PianoRollEditor::paintCutLine).isEmpty());

    roll.gestures.cutEnd = { 300.0f, 400.0f };
    const auto line = scene.drawn (&PianoRollEditor::paintCutLine);
    // The line is vertical and 200 px long; the area leaves about 2 px around it. The height check
    // below catches a line that stops short.
    EXPECT_TRUE (juce::Rectangle<int> (298, 198, 5, 204).contains (line)) << line.toString();
    EXPECT_GT (line.getHeight(), 150);
}

TEST (PianoRollEditorOverlays, TheLongPressRingClosesOverTheHold)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    auto& clocks = scene.rig.clocks;
    const auto ring = &PianoRollEditor::paintLongPressRing;
    roll.gestures.longPressActive = true;
    roll.gestures.longPressNoteId = scene.a;
    roll.gestures.longPressX = 300.0f;
    roll.gestures.longPressY = 300.0f;
    // The age of the hold counts from this value, so the advances below add up to 155, 300 and
    // 1300 ms.
    roll.gestures.longPressStartMs = clocks.counterMs;

    // Ring centre (316, 284), radius 11: the arc starts at 12 o'clock (316, 273).
    clocks.advance (155);
    EXPECT_TRUE (scene.drawn (ring).isEmpty()) << "not yet at 155 ms";

    clocks.advance (145);  // 300 ms: a quarter round, faded in part
    const auto early = scene.alone (ring);
    EXPECT_TRUE (juce::Rectangle<int> (302, 270, 29, 29).contains (nvtest::drawnBounds (early)));

    clocks.advance (1000);  // 1300 ms: the whole ring in the accent colour
    nvtest::saveComponentSnapshot (roll, "roll-long-press-ring");
    const auto full = scene.alone (ring);
    const auto accent = ThemeStore::get().getAccent();
    // The arc runs clockwise, so 9 o'clock at (316 - 11, 284) is three quarters of the way round.
    // Comparing it in both pictures shows that the ring grows, not just that it fades in.
    EXPECT_TRUE (nvtest::pixelIs (full, 316, 273, accent, 40));
    EXPECT_TRUE (nvtest::pixelIs (full, 305, 284, accent, 40)) << "9 o'clock: closed";
    EXPECT_FALSE (nvtest::pixelIs (early, 305, 284, accent, 40)) << "9 o'clock: not reached at 300 ms";

    // longPressActive is still set; without a note there is no ring.
    roll.gestures.longPressNoteId = -1;
    EXPECT_TRUE (scene.drawn (ring).isEmpty());
}

TEST (PianoRollEditorOverlays, TheGamepadCursorWithItsModeLabelAndBoxSelection)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    auto& pad = roll.gamepad;
    const auto overlay = &PianoRollEditor::paintGamepadOverlay;
    pad.gamepadActive = true;
    pad.gamepadCursor.active = true;
    pad.gamepadCursor.snappedBeat = 12.0;
    pad.gamepadCursor.pitchRow = 62;
    pad.gamepadCursor.phase = 0.25f;  // the pulse at its brightest

    const auto accent = ThemeStore::get().getAccent();
    const float x = beatX (12.0);
    // Rows are 20 px high from y 100 and the top row is 72, so row 62 starts ten rows down, at y
    // 300.
    const float rowTop = 100.0f + 20.0f * 10.0f;
    auto image = scene.alone (overlay);
    // The crosshair's arm to the right of the centre.
    EXPECT_TRUE (nvtest::pixelIs (image, juce::roundToInt (x + 12.0f), juce::roundToInt (rowTop + 10.0f) - 1, accent, 60));

    // The mode label 12 px below the cursor's row, centred under it.
    const auto labelFont = VoiceStyle::juraSemiBold (10.0f);
    pad.gamepadEditMode = 2;
    const float moveWidth = labelFont.getStringWidthFloat ("MOVE  (D-pad)") + 12.0f;
    const juce::Rectangle<float> moveLabel (x - moveWidth * 0.5f, rowTop + 20.0f + 12.0f, moveWidth, 16.0f);
    // The two pictures differ in the edit mode alone, so the crosshair cancels out and the
    // difference is the label.
    const auto difference = nvtest::differenceBounds (image, scene.alone (overlay));
    EXPECT_TRUE (moveLabel.expanded (1.0f).getSmallestIntegerContainer().contains (difference)) << difference.toString();
    EXPECT_GT (difference.getWidth(), (int) moveWidth - 3);

    // The two arrows (drawn, since the face has none) widen it beyond its letters.
    pad.gamepadEditMode = 1;
    nvtest::saveComponentSnapshot (roll, "roll-gamepad-length");
    const float lettersWidth = labelFont.getStringWidthFloat ("LENGTH  (D-pad )") + 12.0f;
    // image is still the picture without a label. The two arrows together add more than one and
    // less than two font heights.
    const auto lengthLabel = nvtest::differenceBounds (image, scene.alone (overlay));
    EXPECT_GT ((float) lengthLabel.getWidth(), lettersWidth + labelFont.getHeight());
    EXPECT_LT ((float) lengthLabel.getWidth(), lettersWidth + 2.0f * labelFont.getHeight());

    // A box selection from the anchor to the cursor's row, with the count above it.
    pad.gamepadEditMode = 0;
    pad.gamepadBoxSelecting = true;
    pad.gamepadBoxAnchorBeat = 4.0;
    pad.gamepadBoxAnchorPitch = 66.7;  // the row of 66
    roll.selection.selectedNoteIds = { scene.a, scene.b };
    nvtest::saveComponentSnapshot (roll, "roll-gamepad-box");
    image = scene.alone (overlay);
    // The rows of 66 and 62 both count, which makes five rows from y 220 to 320.
    const juce::Rectangle<float> box (beatX (4.0), 100.0f + 20.0f * 6.0f, x - beatX (4.0), 20.0f * 5.0f);
    EXPECT_TRUE (nvtest::pixelIs (image, 200, 260, nvtest::overBackground (accent.withAlpha (0.12f)), 3));
    const float countWidth = labelFont.getStringWidthFloat ("2 selected") + 12.0f;
    const juce::Rectangle<float> countLabel (box.getCentreX() - countWidth * 0.5f, box.getY() - 18.0f, countWidth, 16.0f);
    EXPECT_TRUE (nvtest::pixelIs (image, (int) countLabel.getX() + 2, (int) countLabel.getBottom() - 3,
                                  nvtest::overBackground (juce::Colour (0xDD0A1520)), 3));
    // The label starts at y 202 and ends at 218, 2 px above the box, and nothing is drawn higher.
    EXPECT_EQ (nvtest::drawnBounds (image).getY(), (int) countLabel.getY());

    // Off while the controller edits nothing.
    pad.gamepadActive = false;
    // The cursor and the box selection are still switched on; gamepadActive alone hides them.
    EXPECT_TRUE (scene.drawn (overlay).isEmpty());
}

TEST (PianoRollEditorOverlays, GuideLinesAndHighlightedPoints)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.guideLinesShown = true;
    roll.gestures.guideX = 400.6f;
    roll.gestures.guideY = 250.2f;
    const auto image = scene.alone (&PianoRollEditor::paintGuideLines);
    const auto cyan = nvtest::overBackground (juce::Colour (0xB300E5FF));

    // 400.6 and 250.2 land in column 400 and row 250: the fraction is dropped and each line is one
    // pixel wide, so column 401 must stay background.
    EXPECT_TRUE (nvtest::pixelIs (image, 400, 150, cyan, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 400, 559, cyan, 2)) << "down to the grid's bottom";
    EXPECT_TRUE (nvtest::pixelIs (image, 400, 560, kBackground, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 401, 150, kBackground, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 600, 250, cyan, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 20, 250, kBackground, 2)) << "not over the keyboard";

    roll.gestures.guideY = 50.0f;  // above the grid
    // The horizontal line is left out instead of being moved to the grid's edge, so the vertical
    // line's single pixel is the whole width.
    EXPECT_EQ (scene.drawn (&PianoRollEditor::paintGuideLines).getWidth(), 1);
    roll.gestures.guideLinesShown = false;

    // The long-pressed note's two highlighted points: amber discs, an invalid index skipped.
    roll.gestures.pointHighlightActive = true;
    roll.gestures.longPressNoteId = scene.a;
    roll.gestures.pointHighlightA = 1;
    roll.gestures.pointHighlightB = 9;
    const auto highlight = scene.alone (&PianoRollEditor::paintPointHighlight);
    // Point 1 sits at beat 5 and pitch 62, two rows of 20 px above the centre of row 60 at y 350.
    const int px = juce::roundToInt (beatX (5.0)), py = 350 - 40;
    EXPECT_TRUE (nvtest::pixelIs (highlight, px, py, kAmber, 2));
    EXPECT_TRUE (nvtest::pixelIs (highlight, px + 6, py, nvtest::overBackground (juce::Colour (0x44FBBF24)), 2))
        << "the halo";
    // The area fits one disc with its halo, so anything drawn for index 9 elsewhere would fail
    // here.
    EXPECT_TRUE (juce::Rectangle<int> (px - 9, py - 9, 18, 18).contains (nvtest::drawnBounds (highlight)));
}

TEST (PianoRollEditorOverlays, WritesTheSelectionBoxesForReview)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.tools.currentTool = RollToolState::selectTool;
    roll.selection.selectedNoteIds = { scene.a, scene.b };
    roll.gestures.cutDragActive = true;
    roll.gestures.cutStart = { 600.0f, 150.0f };
    roll.gestures.cutEnd = { 700.0f, 450.0f };
    roll.gestures.guideLinesShown = true;
    roll.gestures.guideX = 820.0f;
    roll.gestures.guideY = 480.0f;
    nvtest::saveComponentSnapshot (roll, "roll-note-selection-box");

    // The cut line and the guides stay switched on for the second snapshot; the marquee takes the
    // place of the note selection.
    roll.selection.selectedNoteIds.clear();
    roll.gestures.marqueeActive = true;
    roll.gestures.marqueeStart = { 150.0f, 180.0f };
    roll.gestures.marqueeEnd = { 420.0f, 380.0f };
    const auto image = nvtest::saveComponentSnapshot (roll, "roll-marquee");
    EXPECT_EQ (image.getWidth(), 1000);
}
