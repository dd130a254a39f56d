/*
 * Drives the open help overlay through its presses and through applyUiScalePercent, then checks
 * the settings, the shared tab, the repaint count and the size of a small window shell. The
 * fixture opens the overlay at 100 percent, and each press on a control takes its target from a
 * freshly computed layout. Settings and ThemeStore are reached through global get() calls, so the
 * outcome of a press is read there or from the roll's own state.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/RollCardLayouts.h"
#include "roll/view/RollPaintTestSupport.h"

// The help overlay's presses and the UI-scale change: the window grows with the scale within its
// limits, full screen keeps its size, and the Dark / Light switch picks by the background.

namespace nvtest
{
class PianoRollEditorHelpOverlay : public RollEditingFixture
{
public:
    PianoRollEditorHelpOverlay()
    {
        Settings::get().setUiScalePercent (100);
        roll.updateHeaderLayout();
        roll.panels.helpOverlayOpen = true;
    }

    RollCardLayouts::HelpOverlay layout() const
    {
        // The scale and helpRendererOptionShown both shape the rectangles, and presses in these
        // tests change both, so a layout kept from before a press could point at the wrong place.
        return RollCardLayouts::helpOverlay (roll.getLocalBounds().toFloat(), Settings::get().getUiScale(),
                                             roll.cards.helpRendererOptionShown);
    }

    void clickCentre (juce::Rectangle<float> area)
    {
        // ASSERT leaves this helper but not the calling test: with an empty area no click is sent,
        // and the test runs on with a failure recorded.
        ASSERT_FALSE (area.isEmpty());
        mouse.click (area.getCentreX(), area.getCentreY());
    }

    /** The editor window around the roll: a resizable window holding the editor (1000 x 700),
        which holds the roll. Not on the desktop. */
    struct Window
    {
        explicit Window (PianoRollEditor& roll)
        {
            window.setResizable (true, false);
            window.setBounds (0, 0, 1000, 700);
            window.addAndMakeVisible (editor);
            editor.setBounds (0, 0, 1000, 700);
            editor.addAndMakeVisible (roll);
        }

        // The roll belongs to the fixture and outlives this shell. addAndMakeVisible takes no
        // ownership, so the roll is only detached here.
        ~Window() { editor.removeAllChildren(); }

        juce::ResizableWindow window { "editor", false };
        juce::Component editor;
    };

    ScopedCardSettings keep;
};

TEST_F (PianoRollEditorHelpOverlay, DoublingTheScaleGrowsTheWindowWithinItsLimits)
{
    Window shell (roll);
    roll.applyUiScalePercent (200);

    EXPECT_EQ (Settings::get().getUiScalePercent(), 200);
    EXPECT_EQ (shell.editor.getWidth(), 2000);
    // Doubling 700 would give 1400, which the cap cuts to 1200. The width has room for its full
    // 2000.
    EXPECT_EQ (shell.editor.getHeight(), 1200) << "not 1400: 1200 is the most a scale change grows it";

    auto* limits = shell.window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits scale too: a minimum width of 600 at 100 percent becomes 1200 at 200.
    EXPECT_EQ (limits->getMinimumWidth(), 1200);
    EXPECT_EQ (limits->getMinimumHeight(), 800);
    EXPECT_EQ (limits->getMaximumWidth(), 2400);
    EXPECT_EQ (limits->getMaximumHeight(), 1600);
    EXPECT_EQ (roll.view.barStripHeight, 104) << "the header is laid out for the new scale";

    // The same scale again only repaints.
    const int repaints = repaintCount;
    roll.applyUiScalePercent (200);
    EXPECT_EQ (shell.editor.getWidth(), 2000);
    EXPECT_EQ (repaintCount, repaints + 1);
}

TEST_F (PianoRollEditorHelpOverlay, TheShellMayResizeItselfAndFullScreenKeepsTheSize)
{
    Window shell (roll);
    int asked = 0;
    // Returning true tells the roll that the resize has been dealt with, so the editor must stay
    // at 1000 instead of growing to 1500.
    roll.callbacks.onUiScaleResize = [&asked] { ++asked; return true; };
    roll.applyUiScalePercent (150);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (shell.editor.getWidth(), 1000) << "the shell resized its window itself";

    roll.callbacks.onUiScaleResize = nullptr;
    EXPECT_FALSE (roll.isTopLevelWindowFullScreen());
    roll.callbacks.isFullscreen = [] { return true; };
    ASSERT_TRUE (roll.isTopLevelWindowFullScreen());
    roll.applyUiScalePercent (100);
    // Going from 150 to 100 percent would shrink 1000 to about 667 if the ratio were applied, so
    // an unchanged 1000 shows that full screen skipped the resize.
    EXPECT_EQ (shell.editor.getWidth(), 1000);
    EXPECT_EQ (shell.editor.getHeight(), 700);
    EXPECT_EQ (shell.window.getConstrainer()->getMinimumWidth(), 600) << "the limits follow all the same";
}

TEST_F (PianoRollEditorHelpOverlay, TheScaleButtonsTabsAndSwitches)
{
    auto& settings = Settings::get();

    clickCentre (layout().tabs[3]);
    EXPECT_EQ (PianoRollEditor::sharedHelpTab(), 3);
    PianoRollEditor other (processor.noteStore, clocks);
    EXPECT_EQ (other.sharedHelpTab(), 3) << "one tab for every roll";
    // The tab is shared by all rolls and would otherwise carry over into later tests.
    PianoRollEditor::sharedHelpTab() = 0;

    const bool startup = settings.isShowQuickStartOnOpen();
    clickCentre (layout().showOnStartup);
    EXPECT_NE (settings.isShowQuickStartOnOpen(), startup);

    // The toggle has no area until the link is clicked, so the order of these two clicks matters.
    EXPECT_TRUE (layout().rendererToggle.isEmpty());
    clickCentre (layout().rendererLink);
    ASSERT_TRUE (roll.cards.helpRendererOptionShown);
    const bool software = settings.isUseSoftwareRenderer();
    clickCentre (layout().rendererToggle);
    EXPECT_NE (settings.isUseSoftwareRenderer(), software);

    clickCentre (layout().scales[2]);
    EXPECT_EQ (settings.getUiScalePercent(), 150);

    // Inside the card but on nothing: no repaint, help stays.
    const int repaints = repaintCount;
    const auto card = layout().card;
    // The repaint count is compared between press and release, so that it covers the press alone.
    mouse.press (card.getX() + 4.0f, card.getY() + 30.0f);
    EXPECT_EQ (repaintCount, repaints);
    mouse.release (card.getX() + 4.0f, card.getY() + 30.0f);
    EXPECT_TRUE (roll.panels.helpOverlayOpen);

    clickCentre (layout().close);
    EXPECT_FALSE (roll.panels.helpOverlayOpen);

    // Nothing draws the overlay yet: the help button takes its press and leaves it closed.
    snapshotOf (roll);
    clickCentre (roll.notices.helpButtonRect);
    EXPECT_FALSE (roll.panels.helpOverlayOpen);
}

TEST_F (PianoRollEditorHelpOverlay, DarkOrLightFollowsTheBackground)
{
    auto& themes = ThemeStore::get();

    for (int skin = 0; skin < 2; ++skin)
    {
        themes.setSkinIndex (skin);
        // The brightness is read before the click, since the click changes the skin. A dark
        // background must lead to skin 1 and a light one to skin 0, whichever index the loop
        // started from.
        const bool dark = themes.getBackground().getBrightness() < 0.5f;
        clickCentre (layout().themeToggle);
        EXPECT_EQ (themes.getSkinIndex(), dark ? 1 : 0) << "from skin " << skin;
    }
}
} // namespace nvtest
