/*
 * Builds LFO dialogs inside a 1400 by 1000 parent and checks their geometry, tab switching, grid
 * steppers, dragging and painted pixels. ShownDialog opens the dialog and drains the message
 * queue, so a test starts from settled controls. Mouse input goes in through ToolbarMouse in the
 * dialog's own coordinates, and the results are read straight from the dialog's fields and child
 * components. Tests that depend on the UI scale set it before they build the dialog, and the scale
 * they set has to match the factor passed to ShownDialog. The expected rectangles are literal
 * pixels, so a change to a margin or row height shows up in several of them at once.
 */
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageQueue.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

// The LFO dialog's face: its layout at both ends of the UI scale, the tabs and what they show,
// the grid steppers, the title-strip drag, the exits' row and the pictures of the three tabs.

namespace
{
using nvtest::ToolbarMouse;

/** A dialog sized as the roll opens it, inside a roll-sized parent. */
struct ShownDialog
{
    // The factor sizes the dialog but does not set the UI scale. A test that wants 2.0 must also
    // hold a ScopedUiScale of 200, or the outer size and the inner layout disagree.
    explicit ShownDialog (float s = 1.0f)
    {
        // The parent's width matters to the drag test, which expects the dialog to stop at x =
        // 1400 - 60.
        roll.setBounds (0, 0, 1400, 1000);
        roll.addAndMakeVisible (dialog);
        dialog.setBounds (300, 200, lfoDialogWidth (s), lfoDialogHeight (s));
        // The sliders notify through the message loop, so their first handlers run here and not in
        // the middle of a test.
        nvtest::dispatchPendingMessages();
    }

    // Declared before the dialog so that it is destroyed after it; the parent outlives its child.
    juce::Component roll;
    LFODialog dialog;
};

// Compares channel by channel and leaves alpha out. With the default tolerance a red of 100
// matches 88 to 112.
bool similar (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST (LFODialogLayout, AtScaleOneTheTabsStepperAndEditorSitWhereTheyShould)
{
    // Set up before the dialog, because the dialog must be built and laid out under this scale,
    // and released after it.
    nvtest::ScopedUiScale scale (100);
    ShownDialog shown;
    auto& d = shown.dialog;

    EXPECT_EQ (d.getWidth(), 480);
    EXPECT_EQ (d.getHeight(), 430);
    // The sides keep a margin of 10: 10 + 460 = 470 = 480 - 10. The tabs end at 74 + 24 = 98,
    // which leaves a gap of 4 above the editor.
    EXPECT_EQ (d.editorArea, juce::Rectangle<int> (10, 102, 460, 194));
    EXPECT_EQ (d.shapeEditor.getBounds(), d.editorArea);
    // Three tabs of 112 stand edge to edge at 10, 122 and 234. The steppers take the rest of the
    // row, 350 to 408 and 412 to 470, with gaps of 4.
    EXPECT_EQ (d.tabBounds[0], juce::Rectangle<int> (10, 74, 112, 24));
    EXPECT_EQ (d.tabBounds[1].getX(), 122);
    EXPECT_EQ (d.tabBounds[2].getX(), 234);
    EXPECT_EQ (d.tabBounds[2].getRight(), 346);
    EXPECT_EQ (d.rowsStepperBounds, juce::Rectangle<int> (350, 74, 58, 24));
    EXPECT_EQ (d.columnsStepperBounds, juce::Rectangle<int> (412, 74, 58, 24));

    EXPECT_EQ (d.presetCombo.getBounds(), juce::Rectangle<int> (10, 48, 404, 22));
    EXPECT_EQ (d.saveButton.getBounds(), juce::Rectangle<int> (418, 48, 52, 22));
    // Buttons 31 wide with gaps of 4 give a pitch of 35. The eighth starts at 255 and ends at 286,
    // so the saved button can begin at 290.
    EXPECT_EQ (d.shapeButtons[0].getBounds(), juce::Rectangle<int> (10, 300, 31, 22));
    EXPECT_EQ (d.shapeButtons[7].getX(), 10 + 7 * 35);
    EXPECT_EQ (d.flipLabel.getX(), 380);
    EXPECT_EQ (d.flipHButton.getBounds(), juce::Rectangle<int> (414, 300, 26, 22));
    EXPECT_EQ (d.flipVButton.getX(), 444);
    EXPECT_EQ (d.savedButton.getBounds(), juce::Rectangle<int> (290, 300, 56, 22));
    EXPECT_EQ (d.plusButton.getBounds(), juce::Rectangle<int> (350, 300, 22, 22));
    // The rows below the editor follow at a pitch of 26, a height of 22 and a gap of 4: 300, 326,
    // 352, then the separator at 378.
    EXPECT_EQ (d.cyclesSlider.getY(), 326);
    EXPECT_EQ (d.depthSlider.getY(), 352);
    EXPECT_EQ (d.cyclesReadout.getBounds(), juce::Rectangle<int> (422, 326, 48, 22));
    EXPECT_EQ (d.separatorY, 378);
    // Lies inside the editor area, 10 from its right edge (460 against 470) and 6 from its bottom
    // (290 against 296). It overlaps the editor, which is why the tabs test checks who receives a
    // click there.
    EXPECT_EQ (d.rateReadout.getBounds(), juce::Rectangle<int> (220, 274, 240, 16));

    // Three exits centred; the row ends 10 above the bottom.
    EXPECT_EQ (d.applyButton.getBounds(), juce::Rectangle<int> (90, 386, 96, 34));
    // Exits are 96 wide with gaps of 6. Three take 300, so the row starts at (480 - 300) / 2 = 90
    // and the third button at 90 + 2 * 102 = 294.
    EXPECT_EQ (d.cancelButton.getX(), 294);
    EXPECT_EQ (d.cancelButton.getBottom(), 420);
    EXPECT_FALSE (d.deleteButton.isVisible());

    // A fourth exit widens the row to 4 * 96 + 3 * 6 = 402, so it starts at (480 - 402) / 2 = 39.
    // Delete goes in third, at 39 + 204 = 243, and pushes Cancel to the end. The row has to be
    // laid out again by this call, since the test does not resize the dialog.
    d.setEditingExisting (true);
    EXPECT_TRUE (d.deleteButton.isVisible());
    EXPECT_EQ (d.applyButton.getX(), 39);
    EXPECT_EQ (d.deleteButton.getX(), 243);
    EXPECT_EQ (d.cancelButton.getRight(), 441);
}

// Checks one value from each end of the dialog against twice its figure at scale one, for example
// the columns stepper at 412 * 2 = 824. A length left unscaled would shift what is placed after
// it.
TEST (LFODialogLayout, AtScaleTwoEverythingDoubles)
{
    nvtest::ScopedUiScale scale (200);
    ShownDialog shown (2.0f);
    auto& d = shown.dialog;

    EXPECT_EQ (d.getWidth(), 960);
    EXPECT_EQ (d.getHeight(), 860);
    EXPECT_EQ (d.editorArea.getHeight(), 388);
    EXPECT_EQ (d.tabBounds[0], juce::Rectangle<int> (20, 148, 224, 48));
    EXPECT_EQ (d.columnsStepperBounds, juce::Rectangle<int> (824, 148, 116, 48));
    EXPECT_EQ (d.cancelButton.getBottom(), 860 - 20);
}

TEST (LFODialogLayout, TabsShowTheirOwnControlsAndTheLibraryButtonsStay)
{
    ShownDialog shown;
    auto& d = shown.dialog;
    // Taken before any tab is clicked, as the position the library buttons must hold through the
    // whole loop.
    const auto savedAt = d.savedButton.getBounds();

    // The first tab comes last, so its controls are checked after they were hidden and have to
    // come back.
    const struct
    {
        int tab;
        bool shape, depth, speed, rate, shapeButtons, curveButtons;
    } cases[] = {
        { 1, false, true, false, false, false, true },
        { 2, false, false, true, true, false, true },
        { 0, true, false, false, false, true, false },
    };

    for (const auto& c : cases)
    {
        // Goes through the dialog's own hit test on the tab rectangles, not through setActiveTab,
        // so both the click and the switch are covered.
        ToolbarMouse::click (d, d.tabBounds[(size_t) c.tab].toFloat().getCentre());
        EXPECT_EQ (d.getActiveTab(), c.tab);
        EXPECT_EQ (d.shapeEditor.isVisible(), c.shape) << c.tab;
        EXPECT_EQ (d.depthEditor.isVisible(), c.depth) << c.tab;
        EXPECT_EQ (d.speedEditor.isVisible(), c.speed) << c.tab;
        EXPECT_EQ (d.rateReadout.isVisible(), c.rate) << c.tab;
        EXPECT_EQ (d.shapeButtons[3].isVisible(), c.shapeButtons) << c.tab;
        EXPECT_EQ (d.flipVButton.isVisible(), c.shapeButtons) << c.tab;
        EXPECT_EQ (d.curveButtons[4].isVisible(), c.curveButtons) << c.tab;
        EXPECT_TRUE (d.savedButton.isVisible() && d.plusButton.isVisible());
        EXPECT_EQ (d.savedButton.getBounds(), savedAt) << c.tab;
    }

    // Laid out again on DEPTH, they follow the curve buttons.
    d.setActiveTab (1);
    // Switching tabs leaves the library buttons in place; a new layout moves them. Five curve
    // buttons at a pitch of 52 put the saved button at 270, against 290 behind the eight shape
    // buttons.
    d.resized();
    EXPECT_EQ (d.savedButton.getX(), 10 + 5 * 52);

    // Clicks on the rate readout reach the speed editor beneath it.
    d.setActiveTab (2);
    // The readout covers part of the speed editor. If it took the mouse itself, points beneath it
    // could not be reached.
    EXPECT_EQ (d.getComponentAt (d.rateReadout.getBounds().getCentre()), &d.speedEditor);
    // An index beyond the three tabs is ignored and the current tab stays.
    d.setActiveTab (7);
    EXPECT_EQ (d.getActiveTab(), 2);
}

TEST (LFODialogLayout, GridSteppersStepThroughTheTable)
{
    // The ends hold: 32 stays at 32 and 2 at 2. The results for counts outside the table match a
    // start from the entry below: 7 acts as 6, so up gives 8 and down gives 4, and 100 acts as 32,
    // so down gives 24.
    const struct
    {
        int from;
        bool up;
        int to;
    } table[] = { { 8, true, 12 }, { 8, false, 6 }, { 32, true, 32 }, { 2, false, 2 }, { 7, true, 8 },
                  { 7, false, 4 }, { 5, true, 6 }, { 10, true, 12 }, { 100, false, 24 } };

    for (const auto& c : table)
        EXPECT_EQ (stepGridCount (c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");

    ShownDialog shown;
    auto& d = shown.dialog;
    // At scale one this is x 412 to 470 and y 74 to 98, so the corner clicks below land 4 from the
    // right edge and 3 from the top or bottom.
    const auto cols = d.columnsStepperBounds.toFloat();

    // The upper right corner steps up, the body's right click down.
    ToolbarMouse::click (d, { cols.getRight() - 4.0f, cols.getY() + 3.0f });
    // The clicks build on each other from the initial 8 columns: up to 12, twice down through 8 to
    // 6, then down to 4. Reordering them changes the expected numbers.
    EXPECT_EQ (d.shapeEditor.xDivisions, 12);
    ToolbarMouse::click (d, { cols.getX() + 10.0f, cols.getCentreY() }, ToolbarMouse::right());
    ToolbarMouse::click (d, { cols.getX() + 10.0f, cols.getCentreY() }, ToolbarMouse::right());
    EXPECT_EQ (d.shapeEditor.xDivisions, 6);
    // The lower right corner steps down even with the left button.
    ToolbarMouse::click (d, { cols.getRight() - 4.0f, cols.getBottom() - 3.0f });
    EXPECT_EQ (d.shapeEditor.xDivisions, 4);

    // Rows on DEPTH leave the depth's say over the shape grid; rows on SHAPE take it away.
    const auto rows = d.rowsStepperBounds.toFloat().getCentre();
    // The rows stepper acts on the editor of the shown tab. The flag matters because, once set,
    // the depth slider no longer chooses the shape's row count.
    d.setActiveTab (1);
    ToolbarMouse::click (d, rows);
    EXPECT_EQ (d.depthEditor.yDivisions, 12);
    EXPECT_FALSE (d.gridRowsSetByUser);
    d.setActiveTab (0);
    ToolbarMouse::click (d, rows);
    // The default depth of 2 gives the shape 4 rows, and one step up gives 6.
    EXPECT_EQ (d.shapeEditor.yDivisions, 6);
    EXPECT_TRUE (d.gridRowsSetByUser);
}

TEST (LFODialogLayout, OnlyTheTitleStripDragsAndTheDialogStaysWithinReach)
{
    ShownDialog shown;
    auto& d = shown.dialog;
    const auto start = d.getPosition();

    // The strip ends just above y = 38: a press at 38 moves nothing, while the press at 37 below
    // starts a drag. Where the press lands decides, not where the drag goes.
    ToolbarMouse::press (d, { 200.0f, 38.0f });
    d.mouseDrag (ToolbarMouse::event (d, { 260.0f, 68.0f }, ToolbarMouse::left()));
    ToolbarMouse::release (d, { 260.0f, 68.0f });
    EXPECT_EQ (d.getPosition(), start);

    ToolbarMouse::press (d, { 200.0f, 37.0f });
    d.mouseDrag (ToolbarMouse::event (d, { 230.0f, 57.0f }, ToolbarMouse::left()));
    ToolbarMouse::release (d, { 230.0f, 57.0f });
    // The dialog moves by the pointer's travel, 230 - 200 = 30 and 57 - 37 = 20.
    EXPECT_EQ (d.getPosition(), start + juce::Point<int> (30, 20));

    // Far past the roll's edge it stops with 60 px still inside.
    const auto at = d.getPosition();
    ToolbarMouse::press (d, { 200.0f, 10.0f });
    d.mouseDrag (ToolbarMouse::event (d, { 5000.0f, 10.0f }, ToolbarMouse::left()));
    ToolbarMouse::release (d, { 5000.0f, 10.0f });
    // Only x is limited here. The pointer stays at y = 10, so the height from the drag before is
    // kept.
    EXPECT_EQ (d.getX(), 1400 - 60);
    EXPECT_EQ (d.getY(), at.y);
}

TEST (LFODialogLayout, TheHintNamesTheLfoKeyAndTheEmptyPresetBoxSaysSo)
{
    // A fresh home without presets, set up before the dialog because the dialog lists the preset
    // folder when it is built.
    nvtest::TempUserFolder home;
    KeyBindings::get().setKey (KeyBindings::quickLFO, 'l');
    ShownDialog shown;
    EXPECT_EQ (shown.dialog.getShortcutHint(), "Quick Apply: L   Settings: Ctrl+L");
    EXPECT_EQ (shown.dialog.presetCombo.getNumItems(), 0);
    // The box has two separate texts: one for nothing selected, one for its opened list without
    // entries.
    EXPECT_EQ (shown.dialog.presetCombo.getTextWhenNothingSelected(), "Presets...");
    EXPECT_EQ (shown.dialog.presetCombo.getTextWhenNoChoicesAvailable(), "(no choices)");
}

TEST (LFODialogLayout, PicturesOfTheThreeTabsAndOfShapeAtScaleTwo)
{
    const auto& skin = ThemeStore::get().getCurrentSkin();
    // In tab order, so the index of the shown tab also picks its expected colour.
    const juce::Colour tabColours[] = { skin.accent, skin.playColor, skin.accent2 };
    const char* names[] = { "shape", "depth", "speed" };

    {
        // Each block holds its own scale and dialog, so this pair is gone before the next block
        // sets 200.
        nvtest::ScopedUiScale scale (100);
        ShownDialog shown;
        auto& d = shown.dialog;

        for (int tab = 0; tab < 3; ++tab)
        {
            d.setActiveTab (tab);
            const auto image = nvtest::saveComponentSnapshot (d, juce::String ("lfo-dialog-") + names[tab] + "-s1");

            // The shown tab is filled with its colour darkened from the top down; the others dark.
            for (int other = 0; other < 3; ++other)
            {
                const auto r = d.tabBounds[(size_t) other];
                // Samples 6 in from the left and 4 above the bottom, the dark end of the gradient.
                // That is why the expected colour is multiplied by 0.72 and the tolerance widened
                // to 30.
                const auto pixel = image.getPixelAt (r.getX() + 6, r.getBottom() - 4);

                if (other == tab)
                {
                    EXPECT_TRUE (similar (pixel, tabColours[tab].withMultipliedBrightness (0.72f), 30))
                        << names[tab] << " " << pixel.toDisplayString (true).toStdString();
                }
                else
                {
                    EXPECT_LT (pixel.getBrightness(), 0.12f) << names[tab] << " tab " << other;
                }
            }

            // Frame: the dark gradient, and the outline at the very edge.
            EXPECT_LT (image.getPixelAt (440, 40).getBrightness(), 0.12f);
            EXPECT_TRUE (similar (image.getPixelAt (0, 200), juce::Colour (0xff334155), 24));
        }
    }

    {
        nvtest::ScopedUiScale scale (200);
        ShownDialog shown (2.0f);
        auto& d = shown.dialog;
        // Shows all four exits, so the picture covers the longer row as well.
        d.setEditingExisting (true);
        d.setActiveTab (0);
        const auto image = nvtest::saveComponentSnapshot (d, "lfo-dialog-shape-s2-delete");
        // With the first grip dot on x 930 to 932.5 and the next from 938, the pixel at 931 lies
        // on a dot and the one at 935 in the gap between them.
        EXPECT_EQ (image.getWidth(), 960);
        EXPECT_TRUE (d.deleteButton.isVisible());
        // The grip's dots stay 2.5 px at x = W - 30 + 8i.
        EXPECT_GT (image.getPixelAt (960 - 30 + 1, 13).getBrightness(), image.getPixelAt (960 - 30 + 5, 13).getBrightness());
    }
}
} // namespace
