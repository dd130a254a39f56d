/*
 * Paints the roll into images and checks single pixels, or the area in which two frames differ, to
 * see which editing overlays are drawn, where and in what colour. SelectionScene keeps a frame
 * painted with its notes but without overlays; a test sets gesture, tool, selection or gamepad
 * fields, paints again and compares with that frame. Translucent overlays are checked by laying
 * their colour over the bare pixel, so the grid beneath them does not matter. Fields stay set from
 * one step to the next, so a step that expects no difference relies on earlier overlays having
 * been switched off.
 */
#include "roll/view/RollEditOverlays.h"
#include "roll/view/RollOverlayFixtures.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::beatX;

const juce::Colour kAmber { 0xFFFBBF24 };

/** Three notes around pitch 60..64 from beat 4 to 10. */
struct SelectionScene
{
    SelectionScene()
    {
        // Each curve point is a fraction of the note's length and an offset in semitones: the
        // middle one lies at beat 4 + 0.5 x 2 = 5 and pitch 62.
        a = rig.add (nvtest::plainNote (60, 4.0, 2.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } }));
        b = rig.add (nvtest::plainNote (64, 7.0, 3.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }));
        // Painted after both notes are in, so that they cancel out of every comparison. A test
        // that adds a note needs a new frame to compare with.
        bare = rig.paint();
    }

    nvtest::OverlayRig rig;
    PianoRollEditor& roll = rig.roll;
    int a = 0, b = 0;
    juce::Image bare;
};
} // namespace

TEST (PianoRollEditorOverlays, TheMarqueeIsBlueForNotesAndAmberForAHighlight)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.marqueeActive = true;
    roll.gestures.marqueeStart = { 400.0f, 300.0f };
    // The end lies above and to the left of the start, so the corners must be put in order before
    // drawing. The area is x 300..400 and y 200..300, with the sampled pixel (350, 250) in its
    // middle.
    roll.gestures.marqueeEnd = { 300.0f, 200.0f };  // dragged up and left

    auto image = scene.rig.paint();
    EXPECT_TRUE (nvtest::pixelIs (image, 350, 250, scene.bare.getPixelAt (350, 250).overlaidWith (juce::Colour (0x2052A0FF)), 2));
    // One pixel comes off each side first, so an outline may reach 1 px beyond the 100 px wide
    // area.
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, image).expanded (-1).getWidth() <= 100);

    roll.gestures.marqueeHighlight = true;
    image = scene.rig.paint();
    EXPECT_TRUE (nvtest::pixelIs (image, 350, 250, scene.bare.getPixelAt (350, 250).overlaidWith (juce::Colour (0x21FBBF24)), 2));
}

TEST (PianoRollEditorOverlays, TheNoteBoxShowsForSelectToolsClippedToTheGrid)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.selection.selectedNoteIds = { scene.a, scene.b };

    // The Pencil shows it only while it selects by highlight.
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty());
    roll.gestures.highlightSelecting = true;
    EXPECT_FALSE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty());
    roll.gestures.highlightSelecting = false;

    roll.tools.currentTool = RollToolState::selectTool;
    const auto image = scene.rig.paint();
    const auto bounds = roll.getNoteSelectionBounds();
    // The expected place comes from the overlay's own geometry, not from fixed pixels, so the
    // samples below move along when its margins change.
    const auto box = *RollEditOverlays::noteSelectionBox (roll.getGeometry(), { bounds.minBeat, bounds.maxBeat,
                                                                                bounds.minPitch, bounds.maxPitch });
    // Its top-left handle: white with an amber edge, 8 x 8.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getX(), (int) box.getY(), juce::Colours::white, 2));
    // The handle is centred on the corner and reaches 4 px to each side, so this is its left edge.
    // The edge colour mixes with its surroundings, hence the wide tolerance.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getX() - 4, (int) box.getY(), kAmber, 60)) << "its edge";
    // A dash along the top edge starts after the handle.
    const int dashX = (int) box.getX() + 10;
    // The sample 11 px from the corner is clear of the handle and must differ from the bare frame,
    // as it lies on a dash; the one at 17 px must equal it.
    EXPECT_FALSE (nvtest::pixelIs (image, dashX + 1, (int) box.getY(), scene.bare.getPixelAt (dashX + 1, (int) box.getY()), 8));
    EXPECT_TRUE (nvtest::pixelIs (image, dashX + 7, (int) box.getY(), scene.bare.getPixelAt (dashX + 7, (int) box.getY()), 2))
        << "a gap";

    // Not while a marquee is drawn.
    roll.gestures.marqueeActive = true;
    // An empty marquee away from the box: the active flag alone must hide the box, without the
    // marquee covering it.
    roll.gestures.marqueeStart = roll.gestures.marqueeEnd = { 600.0f, 500.0f };
    EXPECT_TRUE (nvtest::pixelIs (scene.rig.paint(), (int) box.getX(), (int) box.getY(),
                                  scene.bare.getPixelAt ((int) box.getX(), (int) box.getY()), 2));
    roll.gestures.marqueeActive = false;

    // Notes reaching beyond the view: the box ends at the grid, and its handles there stay.
    roll.view.scrollX = 5.0f;
    // The view now starts at beat 5 while the first note starts at beat 4, so the box's true left
    // edge is off screen. Cut at the grid's left edge, x 46, its handle still covers x 48.
    const auto scrolled = scene.rig.paint();
    EXPECT_TRUE (nvtest::pixelIs (scrolled, 48, (int) box.getY(), juce::Colours::white, 2)) << "left-top handle at the grid";
}

TEST (PianoRollEditorOverlays, ThePointBoxNeedsThreeSelectedPoints)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (scene.a, 0);
    roll.selection.selectedPoints.insert (scene.a, 1);
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty()) << "two points";

    roll.selection.selectedPoints.insert (scene.b, 0);
    // The snapshot helper also returns the image it saves under this name, so the frame can be
    // compared like any other.
    const auto image = nvtest::saveComponentSnapshot (roll, "roll-point-selection-box");
    const auto bounds = roll.getPointSelectionBounds();
    const auto box = *RollEditOverlays::pointSelectionBox (roll.getGeometry(),
                                                           { bounds.minBeat, bounds.maxBeat, bounds.minPitch, bounds.maxPitch },
                                                           roll.view.pitchPointSize);
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, image).toFloat().contains (box));
    // Together with the check above this pins the box from both sides: the changed area covers the
    // box and reaches at most 4.5 px beyond it, which leaves room for handles centred on its
    // edges.
    EXPECT_TRUE (box.expanded (4.5f).getSmallestIntegerContainer().contains (nvtest::differenceBounds (scene.bare, image)));

    // The move handle's amber dot in the middle.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) box.getCentreX(), (int) box.getCentreY(), kAmber, 2));

    // Three points on one spot still give a box of 12 x 12 or more.
    roll.selection.selectedPoints.clear();
    const int c = scene.rig.add (nvtest::plainNote (50, 20.0, 1.0, { { 0.5, 0.0 }, { 0.5, 0.0 }, { 0.5, 0.0 } }));
    // The new note is missing from the scene's bare frame, so this frame with nothing selected
    // takes its place in the comparison.
    const auto empty = scene.rig.paint();

    for (int i = 0; i < 3; ++i)
        roll.selection.selectedPoints.insert (c, i);

    // All three points share beat 20.5 and one pitch, so their own bounds have no size at all; a
    // box taken straight from them could not be seen or grabbed.
    const auto spot = nvtest::differenceBounds (empty, scene.rig.paint());
    EXPECT_GE (spot.getWidth(), 12);
    EXPECT_GE (spot.getHeight(), 12);
}

TEST (PianoRollEditorOverlays, ACutLineShowsFromThreePixels)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.cutDragActive = true;
    roll.gestures.cutStart = { 300.0f, 200.0f };
    // A drag of 2 px across and 1 px down is about 2.2 px long, below the limit of three.
    roll.gestures.cutEnd = { 302.0f, 201.0f };
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty());

    roll.gestures.cutEnd = { 300.0f, 400.0f };
    const auto line = nvtest::differenceBounds (scene.bare, scene.rig.paint());
    // The line runs down x 300 from y 200 to 400; the rectangle leaves about 2 px on each side for
    // its thickness and ends.
    EXPECT_TRUE (juce::Rectangle<int> (298, 198, 5, 204).contains (line)) << line.toString();
    // The lower limit shows that the line runs along the drag and is not just a mark at one end.
    EXPECT_GT (line.getHeight(), 150);
}

TEST (PianoRollEditorOverlays, TheLongPressRingClosesOverTheHold)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    auto& clocks = scene.rig.clocks;
    roll.gestures.longPressActive = true;
    roll.gestures.longPressNoteId = scene.a;
    roll.gestures.longPressX = 300.0f;
    roll.gestures.longPressY = 300.0f;
    roll.gestures.longPressStartMs = clocks.counterMs;

    // Ring centre (316, 284), radius 11: the arc starts at 12 o'clock (316, 273).
    clocks.advance (155);
    // The ring stays hidden at first, so that an ordinary short click does not flash it.
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty()) << "not yet at 155 ms";

    clocks.advance (145);  // 300 ms: a quarter round, faded in part
    const auto early = scene.rig.paint();
    // A circle of radius 11 round (316, 284) spans x 305..327 and y 273..295; the rectangle adds 3
    // px all round for the stroke.
    EXPECT_TRUE (juce::Rectangle<int> (302, 270, 29, 29).contains (nvtest::differenceBounds (scene.bare, early)));

    clocks.advance (1000);  // 1300 ms: the whole ring in the accent colour
    const auto full = nvtest::saveComponentSnapshot (roll, "roll-long-press-ring");
    const auto accent = ThemeStore::get().getAccent();
    EXPECT_TRUE (nvtest::pixelIs (full, 316, 273, accent, 40));
    // The arc runs clockwise from the top, so 9 o'clock, at x 316 - 11 = 305, is reached only
    // after three quarters of the ring.
    EXPECT_TRUE (nvtest::pixelIs (full, 305, 284, accent, 40)) << "9 o'clock: closed";
    EXPECT_FALSE (nvtest::pixelIs (early, 305, 284, accent, 40)) << "9 o'clock: not reached at 300 ms";

    // The press is still marked active, so the missing note alone must keep the ring away.
    roll.gestures.longPressNoteId = -1;
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty());
}

TEST (PianoRollEditorOverlays, TheGamepadCursorWithItsModeLabelAndBoxSelection)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    auto& pad = roll.gamepad;
    pad.gamepadActive = true;
    pad.gamepadCursor.active = true;
    pad.gamepadCursor.snappedBeat = 12.0;
    pad.gamepadCursor.pitchRow = 62;
    pad.gamepadCursor.phase = 0.25f;  // the pulse at its brightest

    const auto accent = ThemeStore::get().getAccent();
    const float x = beatX (12.0);
    // The grid starts at y 100 with pitch 72 in its top row and has 20 px rows, so pitch 62 is ten
    // rows down, at y 300.
    const float rowTop = 100.0f + 20.0f * 10.0f;
    auto image = scene.rig.paint();
    // The crosshair's arm to the right of the centre.
    EXPECT_TRUE (nvtest::pixelIs (image, juce::roundToInt (x + 12.0f), juce::roundToInt (rowTop + 10.0f) - 1, accent, 60));

    // The mode label 12 px below the cursor's row, centred under it.
    const auto labelFont = VoiceStyle::juraSemiBold (10.0f);
    pad.gamepadEditMode = 2;
    auto withLabel = scene.rig.paint();
    // The label is as wide as its text plus 12 px of padding, 6 on each side.
    const float moveWidth = labelFont.getStringWidthFloat ("MOVE  (D-pad)") + 12.0f;
    const juce::Rectangle<float> moveLabel (x - moveWidth * 0.5f, rowTop + 20.0f + 12.0f, moveWidth, 16.0f);
    // Compared with the frame that already shows the cursor, so that only the label is left in the
    // difference.
    const auto difference = nvtest::differenceBounds (image, withLabel);
    EXPECT_TRUE (moveLabel.expanded (1.0f).getSmallestIntegerContainer().contains (difference)) << difference.toString();
    EXPECT_GT (difference.getWidth(), (int) moveWidth - 3);

    pad.gamepadEditMode = 1;
    // The two arrows (drawn, since the face has none) widen it beyond its letters.
    const float lettersWidth = labelFont.getStringWidthFloat ("LENGTH  (D-pad )") + 12.0f;
    const auto lengthLabel = nvtest::differenceBounds (image, nvtest::saveComponentSnapshot (roll, "roll-gamepad-length"));
    // Only the letters are measured here; the two arrows must add more than one font height to
    // them but less than two.
    EXPECT_GT ((float) lengthLabel.getWidth(), lettersWidth + labelFont.getHeight());
    EXPECT_LT ((float) lengthLabel.getWidth(), lettersWidth + 2.0f * labelFont.getHeight());

    // A box selection from the anchor to the cursor's row, with the count above it.
    pad.gamepadEditMode = 0;
    pad.gamepadBoxSelecting = true;
    pad.gamepadBoxAnchorBeat = 4.0;
    pad.gamepadBoxAnchorPitch = 66.7;  // the row of 66
    roll.selection.selectedNoteIds = { scene.a, scene.b };
    image = nvtest::saveComponentSnapshot (roll, "roll-gamepad-box");
    // The box takes in whole rows at both ends: from the top of row 66, six rows down at y 220, to
    // the bottom of row 62 is five rows, or 100 px.
    const juce::Rectangle<float> box (beatX (4.0), 100.0f + 20.0f * 6.0f, x - beatX (4.0), 20.0f * 5.0f);
    const int insideX = 200, insideY = 260;
    EXPECT_TRUE (nvtest::pixelIs (image, insideX, insideY,
                                  scene.bare.getPixelAt (insideX, insideY).overlaidWith (accent.withAlpha (0.12f)), 3));
    const float countWidth = labelFont.getStringWidthFloat ("2 selected") + 12.0f;
    // The label is 16 px high and starts 18 px above the box, which leaves a gap of 2 px.
    const juce::Rectangle<float> countLabel (box.getCentreX() - countWidth * 0.5f, box.getY() - 18.0f, countWidth, 16.0f);
    // Sampled in the bottom left corner, inside the 6 px of padding, where no letter changes the
    // background colour.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) countLabel.getX() + 2, (int) countLabel.getBottom() - 3,
                                  scene.bare.getPixelAt ((int) countLabel.getX() + 2, (int) countLabel.getBottom() - 3)
                                      .overlaidWith (juce::Colour (0xDD0A1520)), 3));

    // Off while the controller edits nothing.
    pad.gamepadActive = false;
    // The mode, cursor and box fields stay set, so it is the inactive controller that hides them.
    // The selection is cleared because it is no part of the bare frame.
    roll.selection.selectedNoteIds.clear();
    EXPECT_TRUE (nvtest::differenceBounds (scene.bare, scene.rig.paint()).isEmpty());
}

TEST (PianoRollEditorOverlays, GuideLinesAndHighlightedPoints)
{
    SelectionScene scene;
    auto& roll = scene.roll;
    roll.gestures.guideLinesShown = true;
    // Fractions are dropped and not smeared over two pixels: 400.6 draws column 400 and leaves 401
    // untouched, and 250.2 draws row 250.
    roll.gestures.guideX = 400.6f;
    roll.gestures.guideY = 250.2f;
    const auto image = scene.rig.paint();
    const juce::Colour cyan (0xB300E5FF);

    EXPECT_TRUE (nvtest::pixelIs (image, 400, 150, scene.bare.getPixelAt (400, 150).overlaidWith (cyan), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 400, 540, scene.bare.getPixelAt (400, 540).overlaidWith (cyan), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 401, 150, scene.bare.getPixelAt (401, 150), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 600, 250, scene.bare.getPixelAt (600, 250).overlaidWith (cyan), 2));
    EXPECT_TRUE (nvtest::pixelIs (image, 20, 250, scene.bare.getPixelAt (20, 250), 2)) << "not over the keyboard";
    roll.gestures.guideLinesShown = false;

    // The long-pressed note's two highlighted points: amber discs, an invalid index skipped.
    roll.gestures.pointHighlightActive = true;
    roll.gestures.longPressNoteId = scene.a;
    roll.gestures.pointHighlightA = 1;
    // The note has three points, so index 9 does not exist; it must be skipped without keeping the
    // valid point from being drawn.
    roll.gestures.pointHighlightB = 9;
    const auto highlight = scene.rig.paint();
    // Row 60 has its middle at y 350, and the point two semitones higher is two rows of 20 px
    // above it. Its beat is the middle of a note from 4 to 6.
    const int px = juce::roundToInt (beatX (5.0)), py = 350 - 40;
    EXPECT_TRUE (nvtest::pixelIs (highlight, px, py, kAmber, 2));
    EXPECT_TRUE (nvtest::pixelIs (highlight, px + 6, py, scene.bare.getPixelAt (px + 6, py).overlaidWith (juce::Colour (0x44FBBF24)), 2))
        << "the halo";
    // The halo still covers the pixel 6 px out and has ended by 10 px.
    EXPECT_TRUE (nvtest::pixelIs (highlight, px + 10, py, scene.bare.getPixelAt (px + 10, py), 2));
}

// Saves two images with several overlays at once, to be looked at by a person; the only check is
// the image's width.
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

    roll.selection.selectedNoteIds.clear();
    // The cut line and the guide lines stay switched on for this second image; only the note
    // selection makes way for the marquee.
    roll.gestures.marqueeActive = true;
    roll.gestures.marqueeStart = { 150.0f, 180.0f };
    roll.gestures.marqueeEnd = { 420.0f, 380.0f };
    const auto image = nvtest::saveComponentSnapshot (roll, "roll-marquee");
    EXPECT_EQ (image.getWidth(), 1000);
}
