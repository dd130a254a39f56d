/*
 * Drives the panel through real mouse events at rectangles taken from its layout, then checks the
 * note in the store, the edit state and the pen. The constructor adds one note, makes it the
 * target and opens the panel by setting the state directly. Tab and scroll decide where a control
 * lies, so tests set them first and ask for the layout afterwards. Undo tests make an unrelated
 * edit beforehand, so that a single undo shows both that the panel's change goes and that the
 * earlier one stays.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ThemeStore.h"

// The Note Design panel on one edited note: gradient stops added, dragged and (not) removed, the
// names of saved designs and gradients, "Apply" as the default design and as one undo step, and
// the colour square that answers the press and the drag alike.

namespace nvtest
{
class NoteDesignPanelInputTest : public RollEditingFixture
{
public:
    NoteDesignPanelInputTest()
    {
        noteId = addNote (60, 0.0, 1.0);
        roll.noteDesignEdit.targetNoteId = noteId;
        roll.panels.noteDesignPanelOpen = true;
    }

    // Computed anew on each call from the roll's current state. A rectangle kept from before a
    // change of tab, scroll or stops may no longer match what the panel shows.
    NoteDesignPanelLayout layout() { return NoteDesignPanelInput::layoutFor (roll); }
    RollNoteDesignPanelState& panel() { return roll.floatingPanels.noteDesign; }
    void clickCentre (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }
    // Looks the note up on each call, so a check after a click or an undo sees current values. The
    // note must exist, because the result is dereferenced at once.
    const Note& note() { return *store().findNote (noteId); }

    /** The Expression tab, scrolled to show the stop bar, on a red-to-blue gradient. */
    void showRedToBlueStops()
    {
        store().setExprColouring (noteId, 1, 0);
        store().setGradientStops (noteId, { { 0.0f, 0xFFFF0000 }, { 1.0f, 0xFF0000FF } });
        // The lines above write straight to the store, so the roll's cached notes are synced
        // before the panel works from them.
        roll.syncNoteCache();
        panel().designTab = 2;
        roll.panels.noteDesignScroll = 100.0f;
    }

    ScopedCardSettings keep;
    int noteId = -1;
};

TEST_F (NoteDesignPanelInputTest, ANewStopLandsInsideTheBarColouredBetweenItsNeighbours)
{
    showRedToBlueStops();
    const auto bar = layout().stopBar;
    ASSERT_FALSE (bar.isEmpty());

    mouse.click (bar.getX() + bar.getWidth() * 0.5f, bar.getCentreY());
    saveComponentSnapshot (roll, "note-design-stops");
    ASSERT_EQ (note().gradientStops.size(), 3u);
    EXPECT_NEAR (note().gradientStops[1].position, 0.5f, 0.002f);
    const juce::Colour middle (note().gradientStops[1].colour);
    // Halfway from red to blue, red falls from 255 to about 128 while blue rises to the same; the
    // tolerance of 2 allows for rounding and for the click's pixel position.
    EXPECT_NEAR (middle.getRed(), 128, 2);
    EXPECT_NEAR (middle.getBlue(), 128, 2);
    EXPECT_EQ (panel().selectedStopIndex, 1);

    // At the bar's very ends a new stop keeps off 0 and 1.
    mouse.click (bar.getX(), bar.getCentreY());
    // A rectangle's right edge is not part of it, so the click stays half a pixel inside.
    mouse.click (bar.getRight() - 0.5f, bar.getCentreY());
    ASSERT_EQ (note().gradientStops.size(), 5u);
    // The five stops are now in order of position: 0, 0.01, 0.5, 0.99 and 1. Index 1 is therefore
    // the left click and index 3 the right one.
    EXPECT_FLOAT_EQ (note().gradientStops[1].position, 0.01f);
    EXPECT_FLOAT_EQ (note().gradientStops[3].position, 0.99f);

    // A dragged stop may reach the end.
    const auto handle = layout().stopHandles[2];
    mouse.press (handle.getCentreX(), handle.getCentreY());
    // The pointer goes 40 px past the left end, so the position must be clamped to 0. A stop
    // already sits there, and the count of five shows that the two are not merged.
    mouse.drag (bar.getX() - 40.0f, handle.getCentreY());
    mouse.release (bar.getX() - 40.0f, handle.getCentreY());
    EXPECT_FLOAT_EQ (note().gradientStops.front().position, 0.0f);
    EXPECT_EQ (note().gradientStops.size(), 5u);
}

TEST_F (NoteDesignPanelInputTest, ARightPressRemovesAStopOnlyWhileMoreThanTwoRemain)
{
    showRedToBlueStops();
    const auto handle = layout().stopHandles[0];
    // With two stops the right press is refused. The same press further down, on a third stop,
    // goes through.
    mouse.press (handle.getCentreX(), handle.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (handle.getCentreX(), handle.getCentreY());
    EXPECT_EQ (note().gradientStops.size(), 2u);

    const auto bar = layout().stopBar;
    mouse.click (bar.getX() + bar.getWidth() * 0.3f, bar.getCentreY());
    ASSERT_EQ (note().gradientStops.size(), 3u);
    // The stop added at 0.3 sorts between the two ends, which puts its handle at index 1.
    const auto middle = layout().stopHandles[1];
    mouse.press (middle.getCentreX(), middle.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (middle.getCentreX(), middle.getCentreY());
    EXPECT_EQ (note().gradientStops.size(), 2u);
}

TEST_F (NoteDesignPanelInputTest, EmptyNamesAfterTwoSavedGiveTheNextNumber)
{
    roll.tools.savedDesigns.clear();
    clickCentre (layout().designSaveButton);
    ASSERT_TRUE (roll.textEntry.designNameEntry);
    // Confirmed with nothing typed, so the name is made from the number of saved entries plus one:
    // none saved gives 1 here, and three saved gradients give 4 below.
    clickCentre (layout().designConfirmButton);
    ASSERT_EQ (roll.tools.savedDesigns.size(), 1u);
    EXPECT_EQ (roll.tools.savedDesigns[0].name, "Design 1");
    EXPECT_FALSE (roll.textEntry.designNameEntry);

    showRedToBlueStops();
    // Scrolls further than the helper does to bring the gradient's save button within reach, since
    // content outside the visible band takes no press.
    roll.panels.noteDesignScroll = 160.0f;
    roll.tools.savedExprGradients = { { "G1", {} }, { "G2", {} }, { "G3", {} } };
    clickCentre (layout().gradientSaveButton);
    ASSERT_TRUE (roll.textEntry.gradientNameEntry);
    clickCentre (layout().gradientConfirmButton);
    ASSERT_EQ (roll.tools.savedExprGradients.size(), 4u);
    EXPECT_EQ (roll.tools.savedExprGradients[3].name, "Gradient 4");
    EXPECT_EQ (roll.tools.savedExprGradients[3].stops.size(), 2u) << "the stops shown are saved";
}

TEST_F (NoteDesignPanelInputTest, ApplyWithOneColourStoresASolidDefaultAndUndoesOnlyTheColours)
{
    const int follower = addNote (64, 2.0, 1.0);
    store().setDesignDefault (follower, true);

    // An edit before the panel's, which the panel's undo must leave alone.
    store().pushUndo();
    store().moveNote (noteId, 62, 0.0);
    roll.syncNoteCache();

    roll.noteDesignEdit.colourA = 0xFF336699;
    roll.noteDesignEdit.colourB = 0xFF336699;
    // Gradient mode is on although both colours are equal. Apply goes by the colours, so the
    // stored default comes out solid with designGradient false.
    roll.noteDesignEdit.gradientMode = true;
    saveComponentSnapshot (roll, "note-design-panel");
    clickCentre (layout().applyButton);

    EXPECT_FALSE (roll.panels.noteDesignPanelOpen);
    EXPECT_TRUE (roll.design.noteDesignEnabled) << "the pen is set";
    EXPECT_FALSE (roll.design.designGradient);
    EXPECT_EQ (roll.design.designColourB, 0xFF336699u);
    EXPECT_EQ (note().colourA, 0xFF336699u);
    EXPECT_EQ (store().findNote (follower)->colourA, 0xFF336699u);
    EXPECT_EQ (store().findNote (follower)->colourB, 0xFF336699u);

    // One step takes the colours back from the target and from the follower alike. The note stays
    // on 62, where the earlier edit put it.
    store().undo();
    EXPECT_FALSE (note().hasCustomColours);
    EXPECT_FALSE (store().findNote (follower)->hasCustomColours);
    EXPECT_EQ (note().noteNumber, 62) << "the edit before Apply stays";
}

TEST_F (NoteDesignPanelInputTest, TheFirstDragKeepsTheColourThePressPicked)
{
    const auto square = layout().square;
    const juce::Point<float> at (square.getX() + square.getWidth() * 0.7f, square.getY() + square.getHeight() * 0.4f);

    mouse.press (at.x, at.y);
    const auto pressed = roll.noteDesignEdit.colourA;
    // Saturation grows from left to right and brightness from bottom to top: 0.7 across gives 0.7,
    // and 0.4 down gives 1 - 0.4 = 0.6.
    EXPECT_NEAR (roll.design.pickerSaturation, 0.7f, 0.01f);
    EXPECT_NEAR (roll.design.pickerBrightness, 0.6f, 0.01f);

    // A drag that does not move must give the very colour the press gave, so both have to map the
    // point in the same way.
    mouse.drag (at.x, at.y);
    EXPECT_EQ (roll.noteDesignEdit.colourA, pressed);
    // Beyond the top right corner both values are clamped to 1 instead of the drag being dropped.
    mouse.drag (square.getRight() + 30.0f, square.getY() - 30.0f);
    EXPECT_FLOAT_EQ (roll.design.pickerSaturation, 1.0f);
    EXPECT_FLOAT_EQ (roll.design.pickerBrightness, 1.0f);
    mouse.release (square.getRight() + 30.0f, square.getY() - 30.0f);
    EXPECT_FALSE (panel().designSquareDrag);
}

TEST_F (NoteDesignPanelInputTest, ContentScrolledOutOfItsBandTakesNoPress)
{
    panel().designTab = 0;
    // Scrolled up under the title, beside no other control.
    roll.panels.noteDesignScroll = 314.0f;
    roll.tools.savedDesigns = { { "A", 0xFF000001, 0xFF000002, 0 } };
    const auto l = layout();
    const auto hiddenRow = l.savedDesignRows[0];
    // Preconditions for the click: the row must lie above the tabs, where scrolled content is cut
    // off, yet still inside the panel, so that the press does not count as one outside it.
    ASSERT_LT (hiddenRow.getBottom(), l.tabs[0].getY());
    ASSERT_GT (hiddenRow.getY(), l.panel.getY());

    const auto before = roll.noteDesignEdit.colourA;
    mouse.click (l.left + 4.0f, hiddenRow.getCentreY());
    EXPECT_EQ (roll.noteDesignEdit.colourA, before);
    EXPECT_TRUE (roll.panels.noteDesignPanelOpen);
}

TEST_F (NoteDesignPanelInputTest, ASolidApplyGivesBothColoursTopAndRecoloursOnlyUnselectedFollowers)
{
    // Four roles: the fixture's note is the target and not selected, one note is selected, one
    // follows the default design, and one has colours of its own that must survive.
    const int selected = addNote (62, 1.0, 1.0);
    const int follower = addNote (64, 2.0, 1.0);
    const int own = addNote (65, 3.0, 1.0);
    store().setCustomColours (follower, 0xFF111111, 0xFF111111);
    store().setDesignDefault (follower, true);
    store().setCustomColours (own, 0xFF222222, 0xFF333333);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { selected };

    // Colour B still holds a colour from an earlier gradient.
    roll.noteDesignEdit.colourA = 0xFF4ADE80;
    roll.noteDesignEdit.colourB = 0xFF16A34A;
    roll.noteDesignEdit.gradientMode = false;
    // With gradient mode off, colour B of the edit is ignored and colour A is written to both
    // ends. Otherwise the old 0xFF16A34A would show up in the notes.
    clickCentre (layout().applyButton);

    for (const int id : { noteId, selected, follower })
    {
        EXPECT_EQ (store().findNote (id)->colourA, 0xFF4ADE80u) << id;
        EXPECT_EQ (store().findNote (id)->colourB, 0xFF4ADE80u) << id;
    }

    EXPECT_TRUE (store().findNote (follower)->designDefault);
    EXPECT_EQ (store().findNote (own)->colourA, 0xFF222222u);
    EXPECT_EQ (store().findNote (own)->colourB, 0xFF333333u);
    // Applying closes the panel, which also lets go of its target; -1 stands for no note.
    EXPECT_EQ (roll.noteDesignEdit.targetNoteId, -1);
}

TEST_F (NoteDesignPanelInputTest, DefaultOnWithoutAPenGivesTheAccentOverItsShadeAndDropsExpression)
{
    store().setExprColouring (noteId, 4, 2);
    store().setGradientStops (noteId, { { 0.0f, 0xFFFF0000 }, { 1.0f, 0xFF0000FF } });
    roll.syncNoteCache();
    // Without a pen design there are no colours to hand to the note, so switching the default on
    // has to fall back on the theme's accent.
    roll.design.noteDesignEnabled = false;
    roll.tools.autoColor = false;

    clickCentre (layout().defaultSwitch);
    ASSERT_TRUE (roll.tools.autoColor);

    const auto accent = ThemeStore::get().getAccent();
    // The cast cuts off the fraction, as in 255 / 1.3 = 196.15, which becomes 196. Rounding
    // instead could miss the exact comparison below by one.
    const auto shade = [] (juce::uint8 v) { return static_cast<juce::uint8> (v / 1.3f); };
    EXPECT_EQ (note().colourA, accent.getARGB());
    EXPECT_EQ (note().colourB, juce::Colour (shade (accent.getRed()), shade (accent.getGreen()), shade (accent.getBlue()), accent.getAlpha()).getARGB());
    EXPECT_TRUE (note().designDefault);
    // The expression colouring set at the start, mode and stops alike, would otherwise go on
    // covering the default design.
    EXPECT_EQ (note().exprColourMode, 0);
    EXPECT_TRUE (note().gradientStops.empty());
}

TEST_F (NoteDesignPanelInputTest, TheLineThicknessSliderRunsFromTwoPercentToTwice)
{
    panel().designTab = 1;
    // The slider is not linear. The middle gives 0.515, which fits 0.02 + 1.98 * 0.5 * 0.5,
    // whereas a straight line from 0.02 to 2 would give 1.01.
    const auto slider = layout().lineWidthSlider;
    // Pressed in the middle and dragged to the end, past it, as a hand does.
    const struct { float x; float width; } cases[] { { slider.getX() - 40.0f, 0.02f }, { slider.getCentreX(), 0.515f },
                                                     { slider.getRight() + 40.0f, 2.0f } };

    for (const auto& c : cases)
    {
        // The press is made on the slider because the outer cases lie 40 px beside it, where a
        // press would not take hold of it. Past the ends the width stays at its limit.
        mouse.press (slider.getCentreX(), slider.getCentreY());
        mouse.drag (c.x, slider.getCentreY());
        mouse.release (c.x, slider.getCentreY());
        EXPECT_NEAR (note().lineWidth, c.width, 0.003f) << c.x;
    }
}

TEST_F (NoteDesignPanelInputTest, APresetLeavesTheNotesWithTheirOwnCopyOfItsStops)
{
    showRedToBlueStops();
    roll.panels.noteDesignScroll = 0.0f;
    const auto presets = layout().presetButtons;
    ASSERT_GT (presets.size(), 2u);
    clickCentre (presets[2]);

    EXPECT_EQ (note().exprGradient, -1) << "own stops: the preset chip is not outlined afterwards";
    // The sizes are asserted first because the loop indexes both lists with the same k.
    ASSERT_EQ (note().gradientStops.size(), roll.design.gradientPresets[2].stops.size());

    for (size_t k = 0; k < note().gradientStops.size(); ++k)
        EXPECT_EQ (note().gradientStops[k].colour, roll.design.gradientPresets[2].stops[k].colour);
}

TEST_F (NoteDesignPanelInputTest, AStopRecolourFromThePickerUndoesAloneInOneStep)
{
    showRedToBlueStops();
    const auto handle = layout().stopHandles[1];
    mouse.click (handle.getCentreX(), handle.getCentreY());
    // With a stop selected the picker works on that stop. Index 1 is the blue one at the right
    // end.
    ASSERT_EQ (panel().selectedStopIndex, 1);

    // An edit before the recolour, which its undo must leave.
    store().pushUndo();
    store().moveNote (noteId, 61, 0.0);
    roll.syncNoteCache();

    const auto hue = layout().hueStrip;
    // The press and both drags each recolour the stop, but the gesture must add a single undo
    // step.
    mouse.press (hue.getCentreX(), hue.getY() + 2.0f);
    mouse.drag (hue.getCentreX(), hue.getCentreY());
    mouse.drag (hue.getCentreX(), hue.getBottom() - 4.0f);
    mouse.release (hue.getCentreX(), hue.getBottom() - 4.0f);
    EXPECT_NE (note().gradientStops[1].colour, 0xFF0000FFu);

    store().undo();
    EXPECT_EQ (note().gradientStops[1].colour, 0xFF0000FFu);
    EXPECT_EQ (note().noteNumber, 61) << "one step: the edit before stays";
}

TEST_F (NoteDesignPanelInputTest, APerPitchColourRecoloursThatPitchInOneStepAndReachesTheProcessor)
{
    const int other = addNote (60, 2.0, 1.0);
    const int elsewhere = addNote (62, 3.0, 1.0);
    // The second note shares pitch 60 with the fixture's note and must change with it, while the
    // one on 62 must not.
    roll.applyCustomNoteSettings (60, "Kick", true, 0xFFF472B6, false);

    for (const int id : { noteId, other })
    {
        EXPECT_EQ (store().findNote (id)->colourA, 0xFFF472B6u);
        EXPECT_EQ (store().findNote (id)->colourB, 0xFFF472B6u);
        EXPECT_FALSE (store().findNote (id)->designDefault);
    }

    EXPECT_FALSE (store().findNote (elsewhere)->hasCustomColours);

    // Compares the roll's settings with the processor's copy. With equal sizes it is enough to
    // find each key of one map in the other, and count comes before at because at throws on a
    // missing key.
    const auto sameMaps = [this]
    {
        const auto& mine = roll.scale.keyLabels;
        const auto& saved = processor.customNoteSettings;

        if (mine.size() != saved.size())
            return false;

        for (const auto& [key, setting] : mine)
            if (saved.count (key) == 0 || saved.at (key).name != setting.name || saved.at (key).autoColour != setting.autoColour
                || saved.at (key).colour != setting.colour)
                return false;

        return true;
    };

    EXPECT_TRUE (sameMaps());
    store().undo();
    EXPECT_FALSE (store().findNote (noteId)->hasCustomColours) << "one undo step for every note of the pitch";
    EXPECT_FALSE (store().findNote (other)->hasCustomColours);

    // Colour off and no name: the setting goes.
    roll.applyCustomNoteSettings (60, "", false, 0xFFF472B6, false);
    // The entry is erased rather than kept empty, and the check after it shows that the
    // processor's copy loses it too.
    EXPECT_EQ (roll.scale.keyLabels.count (60), 0u);
    EXPECT_TRUE (sameMaps());
}

TEST_F (NoteDesignPanelInputTest, EachTabIsPainted)
{
    showRedToBlueStops();
    roll.panels.noteDesignScroll = 0.0f;
    roll.tools.savedDesigns = { { "Lead", 0xFF60A5FA, 0xFF1D4ED8, 1 } };
    const char* const names[] { "note-design-color", "note-design-style", "note-design-expression" };

    for (int tab = 0; tab < 3; ++tab)
    {
        panel().designTab = tab;
        const auto image = saveComponentSnapshot (roll, names[tab]);
        // Layout coordinates serve as pixel positions here, which relies on a snapshot at scale
        // one that starts at the roll's origin.
        const auto tabRect = layout().tabs[(size_t) tab];
        // The chosen tab's fill is the accent's, brighter than the tab bar beside it.
        const auto inside = image.getPixelAt (juce::roundToInt (tabRect.getX() + 3.0f), juce::roundToInt (tabRect.getCentreY()));
        EXPECT_GT (inside.getBrightness(), 0.15f) << tab;
    }
}
} // namespace nvtest
