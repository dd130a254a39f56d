/*
 * Checks what the piano roll paints while a file is dragged over it, and the prompt for swapping
 * or restoring a synth. Each test builds a fresh rig, sets the roll's public state or calls a drag
 * handler, then compares a rendered frame with colours composited by hand. Where a bare frame is
 * needed it is painted before the state changes, since the expected pixels are the overlay's
 * layers laid over those bare pixels in paint order. Box geometry is read from RollDropOverlay's
 * static functions, so position and colour are checked separately.
 */
#include "roll/view/overlays/RollDropOverlay.h"
#include "roll/view/overlays/RollOverlayFixtures.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kCyan { 0xFF00E5FF };

/** Twelve quarter notes rising from pitch 60, as a dragged MIDI file's preview holds them. */
void previewTwelveNotes (RollFileDropState& drop, double startBeat, int shift)
{
    drop.dragHoverActive = true;
    drop.dropPreviewValid = true;
    drop.dropPreviewNotes.clear();

    for (int i = 0; i < 12; ++i)
        drop.dropPreviewNotes.push_back (nvtest::plainNote (60 + i, 0.5 * i, 0.5));

    drop.dropPreviewAnchorPitch = 60;
    drop.dropPreviewStartBeat = startBeat;
    drop.dropPreviewPitchShift = shift;
    drop.dropMouseX = 600;
    drop.dropMouseY = 420;
}
} // namespace

TEST (PianoRollEditorDropOverlay, AMidiFilesNotesShowWhereTheyWouldLand)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    // Must be painted before the drop state is filled, as it is the base for the blends below.
    const auto bare = rig.paint();
    previewTwelveNotes (roll.fileDrop, 4.0, -12);
    const auto image = nvtest::saveComponentSnapshot (roll, "roll-drop-midi-preview");

    const auto boxes = RollDropOverlay::previewNoteBoxes (roll.getGeometry(), roll.fileDrop);
    // previewNoteBoxes does not cull: all twelve boxes come back, in note order, even those
    // outside the grid. The assert stops the test before boxes[0] is read from a short list.
    ASSERT_EQ (boxes.size(), 12u);
    // The first lands at beat 4 an octave down (pitch 48: row top 100 + 20 x 24), 2 px in.
    EXPECT_EQ (boxes[0], juce::Rectangle<float> (nvtest::beatX (4.0) + 2.0f, 582.0f, 0.5f * nvtest::kPixelsPerBeat - 4.0f, 16.0f));

    // Every box in view is filled with cyan over the grid's cyan wash.
    int drawn = 0;

    for (const auto& box : boxes)
    {
        const int x = juce::roundToInt (box.getCentreX()), y = juce::roundToInt (box.getCentreY());

        // Tests the box's centre, the pixel sampled below. Pitch 50 has its centre at 100 + 20 x
        // 22 + 10 = 550 and counts, while the row of pitch 49 starts at 560.
        if (! roll.getGridArea().reduced (2.0f).contains (box.getCentre()))
            continue;

        ++drawn;
        // The layers are blended in paint order: the 6% wash over the whole grid, then the 20%
        // fill of the box. The tolerance of 3 absorbs rounding in the two blends.
        const auto expected = bare.getPixelAt (x, y).overlaidWith (kCyan.withAlpha (0.06f)).overlaidWith (kCyan.withAlpha (0.2f));
        EXPECT_TRUE (nvtest::pixelIs (image, x, y, expected, 3));
    }

    EXPECT_EQ (drawn, 10) << "pitches 48 and 49 lie below the grid";

    // Without the octave down all twelve are in view.
    roll.fileDrop.dropPreviewPitchShift = 0;
    // With no shift the pitches are 60 to 71, so the row tops run from 340 up to 120.
    const auto whole = rig.paint();
    int cyanBoxes = 0;

    for (const auto& box : RollDropOverlay::previewNoteBoxes (roll.getGeometry(), roll.fileDrop))
    {
        const int x = juce::roundToInt (box.getCentreX()), y = juce::roundToInt (box.getCentreY());
        const auto expected = bare.getPixelAt (x, y).overlaidWith (kCyan.withAlpha (0.06f)).overlaidWith (kCyan.withAlpha (0.2f));
        cyanBoxes += nvtest::pixelIs (whole, x, y, expected, 3) ? 1 : 0;
    }

    EXPECT_EQ (cyanBoxes, 12);

    // The dashed line at the drop beat, down the grid.
    const int lineX = juce::roundToInt (nvtest::beatX (4.0));
    // Sampled 2 px below the grid's top at 100, inside the first dash. The tolerance is wide
    // because the line is thin and its edge may fall between pixels.
    EXPECT_TRUE (nvtest::pixelIs (image, lineX, 102, bare.getPixelAt (lineX, 102).overlaidWith (kCyan.withAlpha (0.06f))
                                                          .overlaidWith (kCyan.withAlpha (0.65f)), 40));

    // "12 notes" beside the mouse.
    EXPECT_EQ (RollDropOverlay::noteCountLabel (12), "12 notes");
    // The label sits right of and above the mouse at (600, 420): 600 + 14 = 614 and 420 - 28 =
    // 392.
    EXPECT_EQ (RollDropOverlay::noteCountLabelBox (roll.fileDrop), juce::Rectangle<float> (614.0f, 392.0f, 80.0f, 22.0f));
    // The sample is 3 px in from the label's left edge and 3 px above its bottom at 414, clear of
    // the text.
    EXPECT_TRUE (nvtest::pixelIs (image, 617, 411, bare.getPixelAt (617, 411).overlaidWith (kCyan.withAlpha (0.06f))
                                                       .overlaidWith (juce::Colour (0xDD0F172A)), 3));

    // Nothing of the preview outside the grid: the keyboard and the ruler are untouched.
    EXPECT_TRUE (nvtest::pixelIs (image, 20, 300, bare.getPixelAt (20, 300), 2));
    // The same column as the dashed line but 10 px above the grid, so a line that ran up into the
    // ruler would show here.
    EXPECT_TRUE (nvtest::pixelIs (image, lineX, 90, bare.getPixelAt (lineX, 90), 2));
}

TEST (PianoRollEditorDropOverlay, NotesMovedPastTheKeyboardsEndsLandOnTheEdgeRows)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    roll.view.scrollY = 0.0f;  // pitch 127 at the top
    previewTwelveNotes (roll.fileDrop, 0.0, 60);

    const auto boxes = RollDropOverlay::previewNoteBoxes (roll.getGeometry(), roll.fileDrop);
    // Row top 100 plus the 2 px inset. Notes 7 to 11 would reach 127 to 131, and the ones above
    // 127 are clamped instead of dropped, so their boxes share this row.
    EXPECT_FLOAT_EQ (boxes[7].getY(), 102.0f) << "60 + 7 + 60 = 127";
    EXPECT_FLOAT_EQ (boxes[11].getY(), 102.0f) << "131 on the top row";
    EXPECT_FLOAT_EQ (boxes[6].getY(), 122.0f);

    const auto image = rig.paint();
    const auto centre = boxes[11].getCentre().toInt();
    EXPECT_LT (std::abs (image.getPixelAt (centre.x, centre.y).getGreen() - image.getPixelAt (centre.x, centre.y + 40).getGreen()), 200);
    // Three rows lower in the same column there is no preview note: the notes from beat 3.5 on are
    // all clamped to the top row. The box's cyan must therefore show as more blue.
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getBlue(), image.getPixelAt (centre.x, centre.y + 60).getBlue());

    // The clamp at the low end: 3 - 12 = -9 becomes 0.
    EXPECT_EQ (RollFileDropState::landingPitch (nvtest::plainNote (3, 0.0, 1.0), -12), 0);
}

TEST (PianoRollEditorDropOverlay, AnAudioDragShowsTheHintAndTheAccentFrame)
{
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    const auto bare = rig.paint();
    roll.fileDragEnter ({ "/tmp/take.wav" }, 500, 300);
    const auto image = nvtest::saveComponentSnapshot (roll, "roll-drop-hint");

    const auto accent = ThemeStore::get().getAccent();
    const auto grid = roll.getGridArea();

    // The frame 3 px inside the grid's left edge, half way down.
    const int fx = juce::roundToInt (grid.getX() + 3.0f), fy = juce::roundToInt (grid.getCentreY()) + 60;
    EXPECT_TRUE (nvtest::pixelIs (image, fx, fy, bare.getPixelAt (fx, fy).overlaidWith (accent.withAlpha (0.05f))
                                                   .overlaidWith (accent.withAlpha (0.55f)), 40));

    // The pill, centred on the grid, its top 19 px above the grid's middle.
    const auto font = VoiceStyle::sairaSemiBold (14.0f);
    // The pill's width follows the measured text plus 18 px on each side, so the same font must be
    // used here. The sample 12 px in from the left falls in that padding, before the first letter.
    const float w = font.getStringWidthFloat (RollDropOverlay::kDropHint) + 36.0f;
    const juce::Rectangle<float> pill (grid.getCentreX() - w * 0.5f, grid.getCentreY() - 19.0f, w, 38.0f);
    const int px = juce::roundToInt (pill.getX() + 12.0f), py = juce::roundToInt (pill.getCentreY());
    EXPECT_TRUE (nvtest::pixelIs (image, px, py, bare.getPixelAt (px, py).overlaidWith (accent.withAlpha (0.05f))
                                                   .overlaidWith (juce::Colour (0xE0080C14)), 3));
    EXPECT_STREQ (RollDropOverlay::kDropHint, "Drop audio to scan   |   images overlay");

    // No preview boxes: no cyan.
    EXPECT_LT (image.getPixelAt (300, 300).getGreen() - bare.getPixelAt (300, 300).getGreen(), 12);
}

TEST (PianoRollEditorDropOverlay, TheSwapPromptAsksToSwapOrRestore)
{
    struct Case
    {
        bool restore;
        float height;
        const char* title;
        const char* confirm;
    };

    const Case cases[] = {
        { false, 240.0f, "Swap to Bass Lab's Synth", "Swap Synth" },
        { true, 190.0f, "Restore Your Synth", "Restore" },
    };

    for (const auto& c : cases)
    {
        nvtest::OverlayRig rig;
        auto& roll = rig.roll;
        const auto bare = rig.paint();
        roll.panels.promptOverlayOpen = true;
        roll.swapPrompt.swapRestoreMode = c.restore;
        roll.swapPrompt.swapPeerName = "Bass Lab";
        // The paint fills in the prompt's rectangles, so they can be read only after this
        // snapshot.
        const auto image = nvtest::saveComponentSnapshot (roll, c.restore ? "roll-prompt-restore" : "roll-prompt-swap");

        const auto& prompt = roll.swapPrompt;
        // Centred on the 1000 x 600 roll: 290 + 210 = 500. A height of 240 gives a top of 180, and
        // 190 gives 205.
        EXPECT_EQ (prompt.swapPromptRect, juce::Rectangle<float> (290.0f, 300.0f - c.height * 0.5f, 420.0f, c.height));
        EXPECT_FLOAT_EQ (prompt.swapCancelRect.getY(), prompt.swapPromptRect.getBottom() - 54.0f);
        EXPECT_FLOAT_EQ (prompt.swapConfirmRect.getY(), prompt.swapPromptRect.getBottom() - 54.0f);
        // The buttons are 12 px apart (436 + 120 + 12 = 568), and the right one ends at 688, 22 px
        // inside the prompt's right edge at 710.
        EXPECT_EQ (prompt.swapCancelRect, juce::Rectangle<float> (436.0f, prompt.swapCancelRect.getY(), 120.0f, 36.0f));
        EXPECT_EQ (prompt.swapConfirmRect, juce::Rectangle<float> (568.0f, prompt.swapCancelRect.getY(), 120.0f, 36.0f));
        EXPECT_EQ (RollDropOverlay::swapPromptTitle (c.restore, "Bass Lab"), c.title);
        EXPECT_EQ (RollDropOverlay::swapPromptConfirmLabel (c.restore), c.confirm);

        // The veil over the whole roll, the keyboard included.
        EXPECT_TRUE (nvtest::pixelIs (image, 10, 590, bare.getPixelAt (10, 590).overlaidWith (juce::Colour (0xCC000000)), 2));

        // The confirm button's body in the mode's colour: green to swap, the skin's second accent
        // to restore.
        const auto mode = c.restore ? ThemeStore::get().getAccent2() : juce::Colour (0xFF22C55E);
        const auto body = image.getPixelAt ((int) prompt.swapConfirmRect.getX() + 10,
                                            (int) prompt.swapConfirmRect.getY() + 6);
        // The button is a vertical gradient from darker (0.1) to darker (0.4) over its 36 px. The
        // sample is 6 px down, hence the 6/36 mix.
        EXPECT_TRUE (nvtest::closeTo (body, mode.darker (0.1f).interpolatedWith (mode.darker (0.4f), 6.0f / 36.0f), 12))
            << body.toDisplayString (true);
    }
}

TEST (PianoRollEditorDropOverlay, AFileOfStackedNotesDrawsEachVisibleBoxOnce)
{
    // 100,000 strikes of one key at one time beside the twelve rising notes, two of which lie below
    // the grid: the preview draws eleven boxes, not a hundred thousand.
    nvtest::OverlayRig rig;
    auto& roll = rig.roll;
    previewTwelveNotes (roll.fileDrop, 4.0, -12);
    auto& preview = roll.fileDrop.dropPreviewNotes;

    for (int i = 0; i < 100000; ++i)
        preview.push_back (nvtest::plainNote (66, 1.0, 0.25));

    const auto grid = roll.getGridArea();
    // Unlike previewNoteBoxes, this drops boxes outside the given area and merges identical ones:
    // 12 - 2 + 1 = 11.
    const auto boxes = RollDropOverlay::visiblePreviewNoteBoxes (roll.getGeometry(), roll.fileDrop, grid);
    EXPECT_EQ (boxes.size(), 11u) << "ten rising notes in view and one stacked box";

    for (const auto& box : boxes)
        EXPECT_TRUE (box.intersects (grid));
}
