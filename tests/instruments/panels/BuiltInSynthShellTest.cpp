/*
 * Exercises the shell by calling its mouse handlers directly, then reading back bounds, drag mode,
 * visibility and callback counts. Each test builds at least one fresh ShellRig, which connects a
 * synth and a sampler to their panels, hands both panels to one shell and gives it a size. A test
 * then picks a page and clicks or drags, mostly at points taken from the shell's own area getters,
 * so the points follow the layout. The settings are shared state, so the rig puts back the space
 * lock it changes.
 */
#include "instruments/panels/BuiltInSynthShell.h"

#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "hosting/scan/FloatContentHost.h"
#include "instruments/BuiltInSampler.h"
#include "instruments/BuiltInSynthTestRig.h"
#include "support/ComponentSnapshot.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

// The shell frames the synth and sampler pages in a card that moves by its header and resizes by
// its grip, with the SPACE pill, pop-out and close buttons and the editor's lent controls; popped
// out, it shows a placeholder with "Re-dock".

namespace nvtest
{
namespace
{
// Members are built from top to bottom and destroyed in reverse, so both panels exist before the
// shell that refers to them and outlive it.
struct ShellRig
{
    explicit ShellRig (int percent = 100, int width = 1200, int height = 900) : settings (percent)
    {
        // The lock lives in the shared Settings object, so the old value is kept for the
        // destructor. Starting from false means the first click on the pill has to turn it on.
        savedSpaceLock = Settings::get().synthSpaceLock;
        Settings::get().synthSpaceLock = false;
        sampler.prepare (48000.0);
        synthPanel.setSource (*synth.synth);
        samplerPanel.setSource (sampler);
        // Counts the save requests in place of carrying them out, so a test can tell how many
        // times the shell asked.
        shell.saveSettings = [this] { ++saves; };
        shell.setSize (width, height);
    }

    ~ShellRig()
    {
        Settings::get().synthSpaceLock = savedSpaceLock;
        sampler.release();
    }

    // The handler is called on the shell itself, with no hit test by JUCE. Points are therefore in
    // the shell's coordinates, and a lent control lying under one does not take the event.
    void press (juce::Point<float> at) { shell.mouseDown (ToolbarMouse::event (shell, at, ToolbarMouse::left())); }
    void drag (juce::Point<float> at) { shell.mouseDrag (ToolbarMouse::event (shell, at, ToolbarMouse::left())); }
    void release (juce::Point<float> at) { shell.mouseUp (ToolbarMouse::event (shell, at, ToolbarMouse::left())); }

    void click (juce::Point<float> at)
    {
        press (at);
        release (at);
    }

    // Moves in one step. The caller works out both points before the press, so they refer to the
    // card as it stood before the drag.
    void dragFromTo (juce::Point<float> from, juce::Point<float> to)
    {
        press (from);
        drag (to);
        release (to);
    }

    /** Four stand-ins for the strip's help button, parameter box, clear and learn buttons. */
    void lendControls()
    {
        for (size_t i = 0; i < lent.size(); ++i)
        {
            shell.headerControls[i] = &lent[i];
            shell.addAndMakeVisible (lent[i]);
        }

        // Adding a child does not lay out its parent in JUCE, so the layout is asked for here;
        // without it the lent controls would keep empty bounds.
        shell.resized();
    }

    // Read from the current card on each call, so it still hits the header after the card has
    // moved.
    juce::Point<float> headerPoint() const
    {
        const auto card = shell.cardBounds();
        return { card.getX() + 200.0f, card.getY() + 10.0f };
    }

    ScopedEditorSettings settings;
    bool savedSpaceLock = false;
    BuiltInSynthRig synth;
    BuiltInSampler sampler;
    BuiltInSynthPanel synthPanel;
    BuiltInSamplerPanel samplerPanel;
    BuiltInSynthShell shell { synthPanel, samplerPanel };
    std::array<juce::Component, 4> lent;
    int saves = 0;
};
} // namespace

TEST (BuiltInSynthShell, CardSizeAndPlaceFollowTheShellAndTheUiScale)
{
    struct Case { int percent, width, height; juce::Rectangle<float> card; };

    // The card is centred: in the first case (1200 - 1004) / 2 = 98 and (900 - 816) / 2 = 42.
    for (const auto& c : { Case { 100, 1200, 900, { 98.0f, 42.0f, 1004.0f, 816.0f } },
                           // The automatic width 1152 is below the least 1184 and is raised to it.
                           Case { 200, 1200, 900, { 8.0f, 24.0f, 1184.0f, 852.0f } },
                           // A shell smaller than the least card: all of it but 4 on each side.
                           Case { 100, 500, 300, { 4.0f, 4.0f, 492.0f, 292.0f } } })
    {
        ShellRig rig (c.percent, c.width, c.height);
        EXPECT_EQ (rig.shell.cardBounds(), c.card) << c.percent << " " << c.width;
        EXPECT_EQ (rig.shell.gripBounds().getBottomRight(), c.card.getBottomRight());
    }

    ShellRig rig;
    rig.shell.showSamplerPage();
    const int header = synthHeaderBarHeight();
    // The page sits 5 inside the card's left, right and bottom edges and starts below the header:
    // 98 + 5 = 103 and 1004 - 10 = 994.
    EXPECT_EQ (rig.samplerPanel.getBounds(), juce::Rectangle<int> (103, 42 + header, 994, 816 - 5 - header));
    EXPECT_TRUE (rig.samplerPanel.isVisible());
    EXPECT_FALSE (rig.synthPanel.isVisible());
    EXPECT_TRUE (rig.shell.pageShown);
}

TEST (BuiltInSynthShell, TheHeaderMovesTheCardAndTheGripResizesIt)
{
    ShellRig rig;
    rig.shell.showSynthPage();

    // Far to the right: the card stops 4 inside the shell's edge.
    rig.press (rig.headerPoint());
    EXPECT_EQ (rig.shell.getDragMode(), BuiltInSynthShell::movingCard);
    rig.drag (rig.headerPoint() + juce::Point<float> (9000.0f, 0.0f));
    rig.release ({});
    // With a width of 1004, a right edge at 1196 puts the left edge at 192. The card has moved
    // only 94 from the centre although the mouse went 9000.
    EXPECT_EQ (rig.shell.cardBounds().getRight(), 1196.0f);
    EXPECT_EQ (rig.shell.getDragMode(), BuiltInSynthShell::noDrag);
    EXPECT_EQ (rig.synthPanel.getRight(), 1196 - 5);

    // Back to the middle: the stored offset had stopped at 4000.
    rig.dragFromTo (rig.headerPoint(), rig.headerPoint() - juce::Point<float> (4000.0f, 0.0f));
    // Dragging 4000 left cancels the stored offset exactly. Had it been kept at 9000, 5000 would
    // remain and the card would still be at its right stop.
    EXPECT_EQ (rig.shell.cardBounds().getX(), 98.0f);

    // The grip: the top-left corner stays, the size follows down to the least card.
    const auto before = rig.shell.cardBounds();
    const auto grip = rig.shell.gripBounds().getCentre();
    rig.dragFromTo (grip, grip - juce::Point<float> (100.0f, 50.0f));
    // 1004 - 100 = 904 and 816 - 50 = 766. Comparing whole rectangles also proves that the corner
    // did not move.
    EXPECT_EQ (rig.shell.cardBounds(), before.withSize (904.0f, 766.0f));
    // The grip is read again because the first resize moved it. The shell's origin lies above and
    // left of the card, so the size asked for is below the least one and stops at 640 by 420.
    rig.dragFromTo (rig.shell.gripBounds().getCentre(), { 0.0f, 0.0f });
    EXPECT_EQ (rig.shell.cardBounds(), before.withSize (640.0f, 420.0f));

    // Outside the card nothing starts.
    rig.press ({ 2.0f, 2.0f });
    EXPECT_EQ (rig.shell.getDragMode(), BuiltInSynthShell::noDrag);
}

TEST (BuiltInSynthShell, HeaderButtonsCallTheirCallbacksAndTheSpacePillFlipsAndSaves)
{
    ShellRig rig;
    rig.shell.showSynthPage();
    saveComponentSnapshot (rig.shell, "shell-docked-empty-callbacks");

    // Unset callbacks do nothing.
    for (const auto area : { rig.shell.getPopOutArea(), rig.shell.getCloseArea() })
        rig.click (area.getCentre());

    int detaches = 0, closes = 0, spaceChanges = 0;
    rig.shell.onDetach = [&] { ++detaches; };
    rig.shell.onClose = [&] { ++closes; };
    rig.shell.onSpaceModeChanged = [&] { ++spaceChanges; };
    // The callback only counts, so the shell stays docked and the close button is still in place
    // for the next click.
    rig.click (rig.shell.getPopOutArea().getCentre());
    rig.click (rig.shell.getCloseArea().getCentre());
    EXPECT_EQ (detaches, 1);
    EXPECT_EQ (closes, 1);

    // Two clicks take the lock from off to on and back, and each one must both save and notify,
    // hence the two counts of 2 below.
    rig.click (rig.shell.getSpaceHintArea().getCentre());
    EXPECT_TRUE (Settings::get().isSynthSpaceLock());
    rig.click (rig.shell.getSpaceHintArea().getCentre());
    EXPECT_FALSE (Settings::get().isSynthSpaceLock());
    EXPECT_EQ (rig.saves, 2);
    EXPECT_EQ (spaceChanges, 2);

    // The buttons sit right to left from the card's edge: close, pop-out, then the pill.
    const auto card = rig.shell.cardBounds();
    // In this rig the card ends at 98 + 1004 = 1102, so the close button ends at 1094. The other
    // two are checked relative to their neighbour, because the pill's width is not fixed.
    EXPECT_EQ (rig.shell.getCloseArea().getRight(), card.getRight() - 8.0f);
    EXPECT_EQ (rig.shell.getPopOutArea().getRight(), rig.shell.getCloseArea().getX() - 4.0f);
    EXPECT_EQ (rig.shell.getSpaceHintArea().getRight(), rig.shell.getPopOutArea().getX() - 8.0f);
    EXPECT_GE (rig.shell.spaceHintWidth(), 92.0f);
}

TEST (BuiltInSynthShell, LentControlsCentreInTheHeaderAndShrinkInANarrowCard)
{
    struct Case { int width; bool shrinks; };

    // At 600 and 480 the shell is narrower than the least card width of 640, so the card fills it
    // but for the margins and the header runs short of room.
    for (const auto& c : { Case { 1200, false }, Case { 600, true }, Case { 480, true } })
    {
        ShellRig rig (100, c.width, 900);
        rig.shell.showSamplerPage();
        rig.lendControls();
        const auto card = rig.shell.cardBounds();
        const auto reserveLeft = card.getRight() - rig.shell.headerRightReserve();
        const auto& wide = rig.lent[1];

        // The second control is the one that gives way: 168 is its full width and 90 its floor,
        // while the height and the gaps of 4 stay the same.
        EXPECT_EQ (wide.getWidth() < 168, c.shrinks) << c.width;
        EXPECT_GE (wide.getWidth(), 90) << c.width;
        // Component bounds are whole pixels while the reserve is a float, so one pixel of rounding
        // is allowed.
        EXPECT_LE ((float) rig.lent[3].getRight(), reserveLeft + 1.0f) << c.width;
        EXPECT_EQ (rig.lent[0].getHeight(), 22) << c.width;
        EXPECT_EQ (rig.lent[1].getX(), rig.lent[0].getRight() + 4) << c.width;

        // Centred when there is room; squeezed, it keeps clear of the reserve even over the title.
        if (! c.shrinks)
        {
            EXPECT_NEAR ((rig.lent[0].getX() + rig.lent[3].getRight()) / 2.0f, card.getCentreX(), 1.0f);
        }
    }
}

TEST (BuiltInSynthShell, DetachedItShowsThePlaceholderAndMovesNoPanel)
{
    ShellRig rig;
    rig.lendControls();
    rig.shell.showSynthPage();

    // The editor's window takes the synth panel, then tells the shell.
    juce::Component window;
    // Adding the panel to another parent takes it out of the shell. This comes before setDetached,
    // the order that the shell has to cope with.
    window.addAndMakeVisible (rig.synthPanel);
    rig.shell.setDetached (true);
    EXPECT_FALSE (rig.lent[0].isVisible());
    EXPECT_FALSE (rig.samplerPanel.isVisible());

    // While detached, choosing a page changes the title but must leave both panels' parent and
    // visibility alone.
    rig.shell.showSamplerPage();
    EXPECT_EQ (rig.shell.pageTitle(), "Norvalento Sampler");
    EXPECT_EQ (rig.synthPanel.getParentComponent(), &window);
    EXPECT_TRUE (rig.synthPanel.isVisible());
    EXPECT_FALSE (rig.samplerPanel.isVisible());

    saveComponentSnapshot (rig.shell, "shell-detached-sampler-scale-100");
    const auto redock = rig.shell.getRedockArea();
    EXPECT_FALSE (redock.isEmpty());
    EXPECT_NEAR (redock.getCentreX(), 600.0f, 0.5f);

    // Only "Re-dock" answers, and only when set.
    rig.click (redock.getCentre());
    int redocks = 0, detaches = 0;
    rig.shell.onRedock = [&] { ++redocks; };
    rig.shell.onDetach = [&] { ++detaches; };
    rig.click (redock.getCentre());
    rig.click ({ 2.0f, 2.0f });
    EXPECT_EQ (redocks, 1);
    EXPECT_EQ (detaches, 0);

    // Docking takes the synth panel back from the window, yet shows the sampler, the page chosen
    // while detached.
    rig.shell.setDetached (false);
    EXPECT_EQ (rig.synthPanel.getParentComponent(), &rig.shell);
    EXPECT_TRUE (rig.samplerPanel.isVisible());
    EXPECT_FALSE (rig.synthPanel.isVisible());
    EXPECT_TRUE (rig.lent[0].isVisible());
}

TEST (BuiltInSynthShell, PicturesOfBothPagesDockedAndDetachedAtBothScales)
{
    TempFolder temp;

    for (const int percent : { 100, 200 })
    {
        // A new rig for each scale, so no page, size or detached state carries over from the
        // previous pass.
        ShellRig rig (percent);
        const auto file = writeWavFile (temp.file ("tone.wav"), sineSignal (220.0, 48000.0, 24000), 48000.0);
        ASSERT_TRUE (rig.sampler.loadSampleFile (file));
        rig.sampler.setLoopMode (1);
        rig.lendControls();
        const auto suffix = "-scale-" + juce::String (percent);

        rig.shell.showSynthPage();
        saveComponentSnapshot (rig.shell, "shell-docked-synth" + suffix);
        rig.shell.showSamplerPage();
        // Both compared pictures are taken on the sampler page with the same sample loaded, so
        // detaching is the only change between them.
        const auto docked = saveComponentSnapshot (rig.shell, "shell-docked-sampler" + suffix);
        rig.shell.setDetached (true);
        const auto floating = saveComponentSnapshot (rig.shell, "shell-detached" + suffix);

        EXPECT_FALSE (sameImages (docked, floating)) << percent;
        rig.shell.setDetached (false);
    }
}
} // namespace nvtest
