// The help overlay: its hints follow the user's keys and gesture, its card sits on the help button
// and grows with the tab, every control answers where it is drawn, and nothing under it is
// reached; the UI-scale change grows the window within its limits.

#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/settings/HelpHints.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/view/state/RollPaintState.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/KeyBindings.h"

using namespace nvtest;

namespace
{
class HelpOverlay : public RollEditingFixture
{
public:
    // The pixel figures in the tests assume 100 % scale and this size. The tab is shared by every
    // roll, so it is reset here and again in the destructor; otherwise one test's tab would carry
    // over into the next.
    HelpOverlay()
    {
        Settings::get().setUiScalePercent (100);
        roll.setSize (1000, 700);
        roll.updateHeaderLayout();
        roll.panels.helpOverlayOpen = true;
        PianoRollEditor::sharedHelpTab() = 0;
    }

    ~HelpOverlay() override { PianoRollEditor::sharedHelpTab() = 0; }

    // Computed afresh on each call, because the tab, the scale and the open renderer row all move
    // the controls. Call it again after each click instead of keeping a copy.
    HelpOverlayLayout layout() const { return roll.getHelpOverlayLayout(); }

    // A failed ASSERT leaves only this helper: the click is skipped, but the calling test carries
    // on.
    void clickCentre (juce::Rectangle<float> area)
    {
        ASSERT_FALSE (area.isEmpty());
        mouse.click (area.getCentreX(), area.getCentreY());
    }

    /** The editor window around the roll: a resizable window holding the editor (1000 x 700),
        which holds the roll. Not on the desktop. */
    struct Window
    {
        // The editor is added as a plain child, not as the window's content component, so it does
        // not follow the window's size and gets its own bounds.
        explicit Window (PianoRollEditor& roll)
        {
            window.setResizable (true, false);
            window.setBounds (0, 0, 1000, 700);
            window.addAndMakeVisible (editor);
            editor.setBounds (0, 0, 1000, 700);
            editor.addAndMakeVisible (roll);
        }

        // The roll belongs to the fixture; this detaches it without deleting it.
        ~Window() { editor.removeAllChildren(); }

        // Declared before the editor and so destroyed after it: the editor leaves a window that
        // still exists.
        juce::ResizableWindow window { "editor", false };
        juce::Component editor;
    };

    ScopedCardSettings keep;
};
} // namespace

TEST (HelpHints, EachTabListsItsHintsWithTheKeysBoundNow)
{
    KeyBindings bindings;
    // One count per tab, in tab order. The loop reads up to kTabCount, so the two must stay the
    // same length.
    const int counts[] { 8, 8, 9, 7, 8, 8, 8 };

    for (int tab = 0; tab < HelpHints::kTabCount; ++tab)
        EXPECT_EQ (HelpHints::forTab (tab, bindings, 0).size(), counts[tab]) << HelpHints::tabName (tab);

    // The last argument picks the right-click behaviour that hint 2 describes: 0 for the context
    // menu, 1 for erasing.
    EXPECT_EQ (HelpHints::forTab (0, bindings, 0)[3], "Ctrl+drag to highlight");
    EXPECT_EQ (HelpHints::forTab (0, bindings, 0)[2], "Right-click = context menu");
    EXPECT_EQ (HelpHints::forTab (0, bindings, 1)[2], "Right-click drag = erase");
    EXPECT_EQ (HelpHints::forTab (1, bindings, 0)[3], "J = join notes/points");
    EXPECT_EQ (HelpHints::forTab (3, bindings, 0)[4], "Z = zoom to fit all notes");
    EXPECT_EQ (HelpHints::forTab (5, bindings, 0)[3], "//? = shortcuts reference");
    EXPECT_EQ (HelpHints::forTab (5, bindings, 0)[6], "V=Pencil P=Point E=Select");
    EXPECT_EQ (HelpHints::forTab (5, bindings, 0)[7], "C=Cut B=Brush S=Stamp");
    EXPECT_EQ (HelpHints::forTab (9, bindings, 0), HelpHints::forTab (6, bindings, 0)) << "a tab past the last is the last";

    // The user's own key and gesture, at the next composition.
    bindings.setKey (KeyBindings::quickJoin, 'q');
    EXPECT_EQ (HelpHints::forTab (1, bindings, 0)[3], "Q = join notes/points");
    bindings.unbind (KeyBindings::zoomToFit);
    EXPECT_EQ (HelpHints::forTab (3, bindings, 0)[4], " = zoom to fit all notes") << "no key, no character";

    // One gesture feeds hints on two tabs, and on the select tab also the one combined with the
    // right button.
    bindings.setGestureModifier (KeyBindings::highlightSelect, ModifierGesture::alt);
    EXPECT_EQ (HelpHints::forTab (0, bindings, 0)[3], "Alt+drag to highlight");
    EXPECT_EQ (HelpHints::forTab (2, bindings, 0)[0], "Alt+drag = box select");
    EXPECT_EQ (HelpHints::forTab (2, bindings, 0)[1], "Alt+Right-drag = select points");
}

TEST (HelpOverlayLayout, SitsOnTheHelpButtonAndGrowsWithTheTab)
{
    const juce::Rectangle<float> button (900.0f, 640.0f, 28.0f, 28.0f);

    for (const float s : { 1.0f, 2.0f })
    {
        const auto select = HelpOverlayLayout::make (button, 2000.0f, s, 9, false);
        const auto navigate = HelpOverlayLayout::make (button, 2000.0f, s, 7, false);
        // The card is pinned by its bottom right corner, so more rows or a larger scale extend it
        // upwards and to the left.
        EXPECT_EQ (select.card.getBottomRight(), button.getBottomRight());
        EXPECT_FLOAT_EQ (select.card.getWidth(), 560.0f * s);
        // Hints lie two to a row: 9 need five rows and 7 need four, a difference of one 30 px row.
        EXPECT_FLOAT_EQ (select.card.getHeight() - navigate.card.getHeight(), 30.0f * s) << "5 rows against 4";
        EXPECT_EQ (select.hints.size(), 9u);
        // Hint 8 opens the fifth row: at scale 1 that is 78 + 4 * 30 = 198 px below the card's
        // top.
        EXPECT_FLOAT_EQ (select.hints[8].getY(), select.card.getY() + 78.0f * s + 4.0f * 30.0f * s);

        const auto open = HelpOverlayLayout::make (button, 2000.0f, s, 9, true);
        EXPECT_FLOAT_EQ (open.card.getHeight() - select.card.getHeight(), 30.0f * s);
        EXPECT_FALSE (open.rendererRow.isEmpty());
        EXPECT_TRUE (select.rendererRow.isEmpty());
    }

    // Narrower than 560 + 40 the card is 40 px narrower than the roll; the link needs more than 532.
    const auto narrow = HelpOverlayLayout::make (button, 560.0f, 1.0f, 8, false);
    EXPECT_FLOAT_EQ (narrow.card.getWidth(), 520.0f);
    EXPECT_TRUE (narrow.rendererLink.isEmpty());
    // A roll of 572 gives a card of exactly 532, which is not enough; 573 gives 533 and the link
    // appears.
    EXPECT_TRUE (HelpOverlayLayout::make (button, 572.0f, 1.0f, 8, false).rendererLink.isEmpty());
    EXPECT_FALSE (HelpOverlayLayout::make (button, 573.0f, 1.0f, 8, false).rendererLink.isEmpty());
}

TEST (HelpOverlayFade, ReachesThreeQuartersHalfwayThrough)
{
    // 75 is halfway, so the fade runs to 150. A linear fade would give 0.5 here; 0.75 means it
    // rises fast first and then slows.
    EXPECT_FLOAT_EQ (RollPaintState::helpFadeOpacity (75.0), 0.75f);
}

TEST_F (HelpOverlay, EveryControlAnswersWhereItIsDrawn)
{
    auto& settings = Settings::get();

    clickCentre (layout().tabs[3]);
    EXPECT_EQ (PianoRollEditor::sharedHelpTab(), 3);
    // Created after the click and never told about the tab, so it can only know it from the shared
    // value.
    PianoRollEditor other (processor.noteStore, clocks);
    EXPECT_EQ (other.sharedHelpTab(), 3) << "one tab for every roll";
    EXPECT_EQ (layout().hints.size(), 7u);

    // The stored setting may start either way, so the test checks that it flips and not for a
    // fixed value.
    const bool startup = settings.isShowQuickStartOnOpen();
    clickCentre (layout().showOnStartup);
    EXPECT_NE (settings.isShowQuickStartOnOpen(), startup);

    EXPECT_TRUE (layout().rendererRow.isEmpty());
    // The row has no area until the link is clicked, so the two clicks must come in this order,
    // each with a new layout.
    clickCentre (layout().rendererLink);
    ASSERT_TRUE (roll.cards.helpRendererRowOpen);
    const bool software = settings.isUseSoftwareRenderer();
    clickCentre (layout().rendererRow);
    EXPECT_NE (settings.isUseSoftwareRenderer(), software);

    clickCentre (layout().scales[2]);
    EXPECT_EQ (settings.getUiScalePercent(), 150);
    // Back to 100 %, because the arithmetic below counts on 100 px per beat and 20 px per row.
    settings.setUiScalePercent (100);

    // A note under the hints is not reached, and no note is drawn there.
    const auto hint = layout().hints[0];
    // The roll's mapping turned round: the grid starts at x = 46, and a centre at y = 150 gives
    // (1550 - 150) / 20 = pitch 70. The note starts half a beat earlier, so the hint's centre
    // falls inside it.
    const double beat = (hint.getCentreX() - 46.0) / 100.0;
    const double pitch = (1550.0 - hint.getCentreY()) / 20.0;
    const int id = addNote ((int) std::round (pitch), beat - 0.5, 1.0);
    mouse.click (hint.getCentreX(), hint.getCentreY());
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes()[0].id, id);
    EXPECT_TRUE (roll.panels.helpOverlayOpen);

    // Beside the card the roll answers as if it were closed, and the overlay stays.
    mouse.click (xAt (0.5), yAt (70));
    EXPECT_EQ (notes().size(), 2u);
    EXPECT_TRUE (roll.panels.helpOverlayOpen);

    clickCentre (layout().close);
    EXPECT_FALSE (roll.panels.helpOverlayOpen);

    // The help button opens it again.
    saveComponentSnapshot (roll, "help-closed");
    clickCentre (roll.notices.helpButtonRect);
    EXPECT_TRUE (roll.panels.helpOverlayOpen);
}

TEST_F (HelpOverlay, DarkOnALightSkinCopiesTheDarkPresetOverCustom)
{
    auto& themes = ThemeStore::get();

    for (int skin = 0; skin < 2; ++skin)
    {
        // The same segment works both ways: from a dark skin it leads to index 1, from a light one
        // to index 0. Either way the custom skin takes over the background of the skin just
        // chosen.
        themes.setSkinIndex (skin);
        const bool dark = ! themes.isCurrentSkinLight();
        clickCentre (layout().themeSegments[0]);
        EXPECT_EQ (themes.getSkinIndex(), dark ? 1 : 0) << "from skin " << skin;
        EXPECT_EQ (themes.getCustomSkin().background, themes.getSkin (dark ? 1 : 0).background);
    }
}

TEST_F (HelpOverlay, EachTabIsDrawnOnTheCard)
{
    const auto accent = ThemeStore::get().getAccent();

    for (int tab = 0; tab < HelpHints::kTabCount; ++tab)
    {
        // Past the fade, so the pixels are the card's own.
        PianoRollEditor::sharedHelpTab() = tab;
        roll.panels.helpFadeStarted = true;
        roll.panels.helpFadeStartMs = clocks.getMillisecondCounter() - 1000;
        const auto image = saveComponentSnapshot (roll, "help-tab-" + HelpHints::tabName (tab).toLowerCase());
        const auto l = layout();
        // The area recorded while painting must equal the computed card, or drawing and clicks
        // would disagree.
        EXPECT_EQ (roll.panels.helpOverlayArea, l.card);

        // The chosen tab is lit in the accent, the others are dark; each hint has its dot.
        const auto& chosenTab = l.tabs[(size_t) tab];
        // Wraps round, so the last tab is compared with the first.
        const auto& otherTab = l.tabs[(size_t) (tab + 1) % 7];
        EXPECT_GT (image.getPixelAt ((int) chosenTab.getX() + 6, (int) chosenTab.getBottom() - 4).getSaturation(), 0.3f) << tab;
        EXPECT_LT (image.getPixelAt ((int) otherTab.getX() + 6, (int) otherTab.getBottom() - 4).getBrightness(), 0.15f) << tab;

        for (const auto& cell : l.hints)
        {
            // 15 px down is the middle of a 30 px row. Only the hue is compared, since blending at
            // the dot's edge may change its brightness.
            const auto dot = image.getPixelAt ((int) cell.getX() + 3, (int) (cell.getY() + 15.0f));
            EXPECT_LT (std::abs (dot.getHue() - accent.getHue()), 0.08f) << tab;
        }
    }
}

TEST_F (HelpOverlay, OnALightThemeTheCardIsLightAndItsTextDark)
{
    ThemeStore::get().setSkinIndex (1);
    // The check below means nothing on a dark skin, so the test stops here if index 1 is not
    // light.
    ASSERT_TRUE (ThemeStore::get().isCurrentSkinLight());
    roll.panels.helpFadeStarted = true;
    roll.panels.helpFadeStartMs = clocks.getMillisecondCounter() - 1000;
    const auto image = saveComponentSnapshot (roll, "help-light-theme");
    const auto l = layout();

    // Below the last hint, inside the card: the card's own fill.
    const auto fill = image.getPixelAt ((int) l.card.getCentreX(), (int) l.strip.getY() - 4);
    EXPECT_GT (fill.getBrightness(), 0.6f) << fill.toString();
}

TEST_F (HelpOverlay, DoublingTheScaleGrowsTheWindowWithinItsLimits)
{
    // The roll needs a resizable window above it, or a scale change has nothing to grow.
    Window shell (roll);
    roll.applyUiScalePercent (200);

    EXPECT_EQ (Settings::get().getUiScalePercent(), 200);
    EXPECT_EQ (shell.editor.getWidth(), 2000);
    EXPECT_EQ (shell.editor.getHeight(), 1200) << "not 1400: 1200 is the most a scale change grows it";

    auto* limits = shell.window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits scale as well: the minimum width is 600 at 100 % and 1200 at 200 %. The window
    // may be 1600 high by hand, although the scale change itself stops at 1200.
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

TEST_F (HelpOverlay, AScaleChangeKeepsTheWindowOnTheScreenAndGoesBackToItsSize)
{
    // A 1400 x 850 window on a 1920 x 1080 screen: 150 % would make it 2000 x 1200, past the
    // screen and its 100 % button; it takes the screen's size and goes back to 1400 x 850.
    Window shell (roll);
    shell.window.setBounds (0, 0, 1400, 850);
    shell.editor.setBounds (0, 0, 1400, 850);
    roll.callbacks.windowWorkArea = [] { return std::optional<juce::Rectangle<int>> ({ 0, 0, 1920, 1080 }); };

    roll.applyUiScalePercent (150);
    EXPECT_EQ (shell.editor.getWidth(), 1920);
    EXPECT_EQ (shell.editor.getHeight(), 1080);

    // Dividing the clipped size by 1.5 would give 1280 x 720. Getting 1400 x 850 back needs the
    // size from before the first change to be remembered.
    roll.applyUiScalePercent (100);
    EXPECT_EQ (shell.editor.getWidth(), 1400);
    EXPECT_EQ (shell.editor.getHeight(), 850);

    // A size the musician chose meanwhile is the one the next change starts from.
    shell.window.setSize (1000, 700);
    shell.editor.setSize (1000, 700);
    // The remembered 1400 x 850 must no longer count, as it would end at 1920 x 1080 again. From
    // 1000 x 700 the result is 1500 x 1050, which fits the screen unclipped.
    roll.applyUiScalePercent (150);
    EXPECT_EQ (shell.editor.getWidth(), 1500);
    EXPECT_EQ (shell.editor.getHeight(), 1050);
}

TEST_F (HelpOverlay, TheShellMayResizeItselfAndFullScreenKeepsTheSize)
{
    Window shell (roll);
    int asked = 0;
    // Returning true tells the roll that the resize is taken care of, so it leaves the window's
    // size alone.
    roll.callbacks.onUiScaleResize = [&asked] { ++asked; return true; };
    roll.applyUiScalePercent (150);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (shell.editor.getWidth(), 1000) << "the shell resized its window itself";

    // Cleared first, so that the next change is held back by full screen alone and not by this
    // callback.
    roll.callbacks.onUiScaleResize = nullptr;
    EXPECT_FALSE (roll.isTopLevelWindowFullScreen());
    roll.callbacks.isFullscreen = [] { return true; };
    ASSERT_TRUE (roll.isTopLevelWindowFullScreen());
    // Going from 150 to 100 % would otherwise shrink the window; in full screen it keeps 1000 x
    // 700.
    roll.applyUiScalePercent (100);
    EXPECT_EQ (shell.editor.getWidth(), 1000);
    EXPECT_EQ (shell.editor.getHeight(), 700);
    EXPECT_EQ (shell.window.getConstrainer()->getMinimumWidth(), 600) << "the limits follow all the same";
}
