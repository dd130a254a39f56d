#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "support/ComponentSnapshot.h"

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

    NoteDesignPanelLayout layout() { return NoteDesignPanelInput::layoutFor (roll); }
    RollNoteDesignPanelState& panel() { return roll.floatingPanels.noteDesign; }
    void clickCentre (juce::Rectangle<float> r) { mouse.click (r.getCentreX(), r.getCentreY()); }
    const Note& note() { return *store().findNote (noteId); }

    /** The Expression tab, scrolled to show the stop bar, on a red-to-blue gradient. */
    void showRedToBlueStops()
    {
        store().setExprColouring (noteId, 1, 0);
        store().setGradientStops (noteId, { { 0.0f, 0xFFFF0000 }, { 1.0f, 0xFF0000FF } });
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
    EXPECT_NEAR (middle.getRed(), 128, 2);
    EXPECT_NEAR (middle.getBlue(), 128, 2);
    EXPECT_EQ (panel().selectedStopIndex, 1);

    // At the bar's very ends a new stop keeps off 0 and 1.
    mouse.click (bar.getX(), bar.getCentreY());
    mouse.click (bar.getRight() - 0.5f, bar.getCentreY());
    ASSERT_EQ (note().gradientStops.size(), 5u);
    EXPECT_FLOAT_EQ (note().gradientStops[1].position, 0.01f);
    EXPECT_FLOAT_EQ (note().gradientStops[3].position, 0.99f);

    // A dragged stop may reach the end.
    const auto handle = layout().stopHandles[2];
    mouse.press (handle.getCentreX(), handle.getCentreY());
    mouse.drag (bar.getX() - 40.0f, handle.getCentreY());
    mouse.release (bar.getX() - 40.0f, handle.getCentreY());
    EXPECT_FLOAT_EQ (note().gradientStops.front().position, 0.0f);
    EXPECT_EQ (note().gradientStops.size(), 5u);
}

TEST_F (NoteDesignPanelInputTest, ARightPressRemovesAStopOnlyWhileMoreThanTwoRemain)
{
    showRedToBlueStops();
    const auto handle = layout().stopHandles[0];
    mouse.press (handle.getCentreX(), handle.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (handle.getCentreX(), handle.getCentreY());
    EXPECT_EQ (note().gradientStops.size(), 2u);

    const auto bar = layout().stopBar;
    mouse.click (bar.getX() + bar.getWidth() * 0.3f, bar.getCentreY());
    ASSERT_EQ (note().gradientStops.size(), 3u);
    const auto middle = layout().stopHandles[1];
    mouse.press (middle.getCentreX(), middle.getCentreY(), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (middle.getCentreX(), middle.getCentreY());
    EXPECT_EQ (note().gradientStops.size(), 2u);
}

TEST_F (NoteDesignPanelInputTest, EmptyNamesAfterTwoSavedGiveTheNextNumber)
{
    roll.tools.savedDesigns = { { "A", 0xFF000001, 0xFF000002, 0 }, { "B", 0xFF000003, 0xFF000004, 1 } };
    clickCentre (layout().designSaveButton);
    ASSERT_TRUE (roll.textEntry.designNameEntry);
    clickCentre (layout().designConfirmButton);
    ASSERT_EQ (roll.tools.savedDesigns.size(), 3u);
    EXPECT_EQ (roll.tools.savedDesigns[2].name, "Design 3");
    EXPECT_FALSE (roll.textEntry.designNameEntry);

    showRedToBlueStops();
    roll.panels.noteDesignScroll = 160.0f;
    roll.tools.savedExprGradients = { { "G1", {} }, { "G2", {} } };
    clickCentre (layout().gradientSaveButton);
    ASSERT_TRUE (roll.textEntry.gradientNameEntry);
    clickCentre (layout().gradientConfirmButton);
    ASSERT_EQ (roll.tools.savedExprGradients.size(), 3u);
    EXPECT_EQ (roll.tools.savedExprGradients[2].name, "Gradient 3");
    EXPECT_EQ (roll.tools.savedExprGradients[2].stops.size(), 2u) << "the stops shown are saved";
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
    EXPECT_NEAR (roll.design.pickerSaturation, 0.7f, 0.01f);
    EXPECT_NEAR (roll.design.pickerBrightness, 0.6f, 0.01f);

    mouse.drag (at.x, at.y);
    EXPECT_EQ (roll.noteDesignEdit.colourA, pressed);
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
    ASSERT_LT (hiddenRow.getBottom(), l.tabs[0].getY());
    ASSERT_GT (hiddenRow.getY(), l.panel.getY());

    const auto before = roll.noteDesignEdit.colourA;
    mouse.click (l.left + 4.0f, hiddenRow.getCentreY());
    EXPECT_EQ (roll.noteDesignEdit.colourA, before);
    EXPECT_TRUE (roll.panels.noteDesignPanelOpen);
}
} // namespace nvtest
