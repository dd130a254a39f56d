/*
 * Checks the column of quick buttons at the right edge of the roll: its layout, its shrinking, its
 * button looks and its sliding flyouts. Painting the roll also fills in the button rectangles, so
 * a snapshot has to come before they are read, and again after the state changes. Sizes, looks and
 * slide steps are tested directly on RollQuickBar with plain numbers and a hand-moved time. The
 * remaining tests paint a whole roll and compare rectangles, pixels and repaint requests.
 */
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/frame/RollQuickBar.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

TEST (RollQuickBar, FullSizeOpenAndCollapsed)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rigs;
    auto& roll = rigs.rig.roll;
    const auto grid = roll.getGridArea();
    auto& bar = roll.quickBar;

    // This paint lays out the bar; the rectangles read below are its result.
    const auto open = nvtest::saveComponentSnapshot (roll, "quick_bar_open");

    for (int k = 0; k < RollQuickBarState::numActionButtons; ++k)
    {
        const auto b = bar.quickBarButtonBounds[(size_t) k];
        EXPECT_FLOAT_EQ (b.getWidth(), 36.0f);
        EXPECT_FLOAT_EQ (b.getHeight(), 33.0f);
        EXPECT_FLOAT_EQ (b.getX(), 1000.0f - 36.0f - 4.0f);
        // Rows are 38 px apart, a 33 px button and a 5 px gap, starting 8 px below the grid's top.
        EXPECT_FLOAT_EQ (b.getY(), grid.getY() + 8.0f + k * 38.0f);
    }

    // The flip button takes row 8, so it ends at 8 + 304 + 33 = 345, and the tab follows 4 px
    // below at 349.
    EXPECT_FLOAT_EQ (bar.flipButtonBounds[0].getY(), grid.getY() + 8.0f + 8 * 38.0f);
    // The second flip button and the join panel have no rectangle while their flyouts are closed,
    // so they can't be hit.
    EXPECT_TRUE (bar.flipButtonBounds[1].isEmpty());
    EXPECT_TRUE (bar.joinFlyoutBounds[0].isEmpty());
    EXPECT_FLOAT_EQ (bar.quickBarTabBounds.getY(), grid.getY() + 349.0f);
    EXPECT_FLOAT_EQ (bar.quickBarTabBounds.getX(), 1000.0f - 38.0f);

    // A button is drawn where its rectangle lies: its face differs from the grid beside it.
    const auto first = bar.quickBarButtonBounds[0].toNearestInt();
    EXPECT_NE (open.getPixelAt (first.getCentreX(), first.getY() + 3), open.getPixelAt (first.getX() - 30, first.getY() + 3));

    roll.tools.quickBarCollapsed = true;
    nvtest::saveComponentSnapshot (roll, "quick_bar_collapsed");

    // Collapsing must empty the old rectangles, or the hidden buttons would still be found under
    // the mouse. The tab moves up to where the first button was.
    for (const auto& b : bar.quickBarButtonBounds)
        EXPECT_TRUE (b.isEmpty());
    for (const auto& b : bar.flipButtonBounds)
        EXPECT_TRUE (b.isEmpty());
    for (const auto& b : bar.joinFlyoutBounds)
        EXPECT_TRUE (b.isEmpty());
    EXPECT_FLOAT_EQ (bar.quickBarTabBounds.getY(), grid.getY() + 8.0f);
}

TEST (RollQuickBar, ShrinksToTheFreeHeight)
{
    struct Case
    {
        float freeHeight, scale, factor;
    };

    // The full column needs 359 px at scale 1. Below that it shrinks in proportion, but not under
    // 0.55: 150 / 359 would be 0.418. At 100 px even that size is no use, and the column returns
    // to full size. At scale 2 it needs 718 px, so 500 px gives 2 x 500 / 718 = 1.39.
    const Case cases[] { { 400.0f, 1.0f, 1.0f }, { 359.0f, 1.0f, 1.0f }, { 250.0f, 1.0f, 250.0f / 359.0f },
                         { 150.0f, 1.0f, 0.55f }, { 100.0f, 1.0f, 1.0f }, { 500.0f, 2.0f, 2.0f * 500.0f / 718.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (RollQuickBar::sizeFactor (c.freeHeight, c.scale), c.factor, 1e-5f) << c.freeHeight;

    EXPECT_NEAR (RollQuickBar::sizeFactor (250.0f, 1.0f), 0.696f, 0.0005f);

    // The measures from a grid: free height = bottom - (top + 8u) - 6.
    const juce::Rectangle<float> grid (46.0f, 100.0f, 954.0f, 264.0f);
    // The grid ends at 364, which leaves 364 - 108 - 6 = 250 px. The huge third argument places
    // the help card's top too far down to matter.
    const auto m = RollQuickBar::computeMeasures (grid, 1000.0f, 1.0e9f, 1000, 1.0f);
    EXPECT_NEAR (m.s, 250.0f / 359.0f, 1e-5f) << "the grid's own bottom limits it first";
    EXPECT_NEAR (m.height, 33.0f * m.s, 1e-4f);
    // Now the card's top at 264 is the lower limit: 264 - 108 - 6 = 150 px, which falls to the
    // smallest factor.
    const auto underHelp = RollQuickBar::computeMeasures (grid, 1000.0f, 264.0f, 1000, 1.0f);
    EXPECT_FLOAT_EQ (underHelp.s, 0.55f) << "the help card's top limits it too";
}

TEST (RollQuickBar, ButtonsFadeWithoutASelection)
{
    RollQuickBarState bar;
    bar.quickBarOpacity = 0.5f;

    for (int k = 0; k < RollQuickBarState::numActionButtons; ++k)
    {
        // Three factors multiply: the bar's opacity, 0.75 for a button at rest and 0.35 when no
        // note is selected. Hovering, or an open panel on the join button, removes the reduction,
        // as the checks below show.
        EXPECT_FLOAT_EQ (RollQuickBar::actionButtonLook (k, bar, false).alpha, 0.5f * 0.75f * 0.35f) << k;
        EXPECT_FLOAT_EQ (RollQuickBar::actionButtonLook (k, bar, true).alpha, 0.5f * 0.75f) << k;
    }

    bar.joinFlyout.open = true;
    const auto join = RollQuickBar::actionButtonLook (RollQuickBar::kJoinButton, bar, false);
    EXPECT_FLOAT_EQ (join.alpha, 0.5f) << "full strength while its panel is open";
    EXPECT_TRUE (join.active);
    EXPECT_FALSE (join.accent) << "the accent needs a selected note";
    // The open join panel lifts only its own button; the others keep the faded look.
    EXPECT_FLOAT_EQ (RollQuickBar::actionButtonLook (0, bar, false).alpha, 0.5f * 0.75f * 0.35f);

    bar.quickBarHoverIndex = 5;
    bar.quickBarOpacity = 1.0f;
    const auto hovered = RollQuickBar::actionButtonLook (5, bar, true);
    EXPECT_FLOAT_EQ (hovered.alpha, 1.0f);
    EXPECT_TRUE (hovered.accent);
}

TEST (RollQuickBar, AFlyoutClosedMidwaySlidesBackFromWhereItWas)
{
    RollQuickBarState::Flyout flyout;
    double now = 1000.0;

    flyout.open = true;
    // The first step after opening only records the start of the slide, so the value is still 0,
    // but it returns true to ask for more frames.
    EXPECT_TRUE (RollQuickBar::stepFlyout (flyout, now));
    EXPECT_FLOAT_EQ (flyout.anim, 0.0f);

    now += 90.0;
    RollQuickBar::stepFlyout (flyout, now);
    const float midway = flyout.anim;
    // The slide lasts 180 ms and slows towards its end. Halfway through it, 1 - 0.5 x 0.5 x 0.5 =
    // 0.875 of the way is done.
    EXPECT_NEAR (midway, 1.0f - 0.125f, 1e-5f);

    // The mouse leaves; it stays out for the close delay, then slides back from where it stood.
    flyout.closing = true;
    flyout.leaveMs = now;
    now += 150.0;
    RollQuickBar::stepFlyout (flyout, now);
    // Exactly 150 ms after the mouse left the flyout is still open; the delay has to be exceeded,
    // which the next millisecond does.
    EXPECT_TRUE (flyout.open);
    const float stillOut = flyout.anim;
    EXPECT_GT (stillOut, midway);

    now += 1.0;
    EXPECT_TRUE (RollQuickBar::stepFlyout (flyout, now));
    EXPECT_FALSE (flyout.open);
    EXPECT_FLOAT_EQ (flyout.anim, stillOut) << "no jump when the slide turns";
    // The way back is scaled by the value at which it began. After half the time 0.125 of that
    // value is left, and after 180 ms nothing.
    EXPECT_FLOAT_EQ (flyout.animFrom, stillOut);

    now += 90.0;
    RollQuickBar::stepFlyout (flyout, now);
    EXPECT_NEAR (flyout.anim, stillOut * 0.125f, 1e-5f);
    now += 90.0;
    EXPECT_FALSE (RollQuickBar::stepFlyout (flyout, now));
    EXPECT_FLOAT_EQ (flyout.anim, 0.0f);
    EXPECT_TRUE (RollQuickBar::isFlyoutAtRest (flyout));
}

TEST (RollQuickBar, OpenFlyoutsAreDrawnAndKeepTheBarRepainting)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rigs;
    auto& rig = rigs.rig;
    auto& bar = rig.roll.quickBar;
    rig.roll.selection.focusNoteId = 1;
    bar.flipFlyout.open = true;
    bar.joinFlyout.open = true;
    bar.quickBarHoverIndex = 3;
    bar.quickBarOpacity = 1.0f;

    // This first paint starts both slides. The requests it makes are then cleared, and the clock
    // is moved 400 ms on, well past the 180 ms a slide takes, so that only requests made by the
    // finished state are counted.
    nvtest::snapshotOf (rig.roll);
    rig.repaints.clear();
    rig.clocks.advance (400);
    nvtest::saveComponentSnapshot (rig.roll, "quick_bar_flyouts");

    EXPECT_FLOAT_EQ (bar.flipFlyout.anim, 1.0f);
    // The second flip button stands one button width and a gap, 36 + 5 px, to the left of the
    // first.
    EXPECT_FLOAT_EQ (bar.flipButtonBounds[1].getX(), bar.flipButtonBounds[0].getX() - 41.0f);
    const auto panel = bar.joinFlyoutBounds[0];
    EXPECT_FLOAT_EQ (panel.getWidth(), 118.0f);
    EXPECT_FLOAT_EQ (panel.getRight(), bar.quickBarButtonBounds[3].getX() - 5.0f);
    EXPECT_FLOAT_EQ (bar.joinFlyoutBounds[1].getWidth(), 22.0f);
    EXPECT_FLOAT_EQ (bar.joinFlyoutBounds[2].getRight(), panel.getRight());
    EXPECT_EQ (rig.wholeRepaints(), 0) << "a finished slide stops repainting";

    bar.joinFlyout.open = false;
    nvtest::snapshotOf (rig.roll);
    EXPECT_GT (rig.wholeRepaints(), 0) << "a running slide asks for the next frame";
}

TEST (RollQuickBar, InASmallWindowWithTheExpressionPanelTheCornerButtonsStandBesideTheColumn)
{
    // 900 x 600 with the EXPRESSION panel open: the grid is too short for the column, which keeps
    // its full size and reaches down past the link and "?" buttons' rows.
    nvtest::ScopedFrameSettings restore;
    nvtest::StandaloneRollRig rigs;
    auto& roll = rigs.rig.roll;
    roll.setSize (900, 480);
    roll.view.expressionPanelOpen = true;
    // The panel's animation is set to its end, so that the first paint already uses the final grid
    // height.
    roll.view.expressionPanelAnim = 1.0f;
    nvtest::saveComponentSnapshot (roll, "quick_bar_small_window_expression_panel");

    const auto& link = roll.notices.linkButtonRect;
    const auto& help = roll.notices.helpButtonRect;
    // An empty rectangle intersects nothing, so without this check the link button's tests below
    // would pass even if it had not been laid out.
    ASSERT_FALSE (link.isEmpty());

    for (const auto& button : roll.quickBar.quickBarButtonBounds)
    {
        EXPECT_FALSE (link.intersects (button)) << link.toString() << " over " << button.toString();
        EXPECT_FALSE (help.intersects (button)) << help.toString() << " over " << button.toString();
    }

    for (const auto& lowest : { roll.quickBar.quickBarTabBounds, roll.quickBar.flipButtonBounds[0] })
    {
        EXPECT_FALSE (link.intersects (lowest));
        EXPECT_FALSE (help.intersects (lowest));
    }
}
