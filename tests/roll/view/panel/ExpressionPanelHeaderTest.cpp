/*
 * Checks the panel's header: where its toggle, tabs and buttons stand, how they are painted, and
 * when its free space is reported. Positions come from getExpressionHeaderLayout(), which can be
 * asked at any time, or from bounds kept in the panel, which the tests read only after a snapshot
 * has painted the roll. Colours are read from single pixels of that snapshot. The expected numbers
 * belong to a 1000 x 600 roll at 100 %, and those left of the tabs build on the measured width of
 * the title.
 */
#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
struct ExpressionHeaderTest : nvtest::ExpressionPanelTest
{
    static float titleWidth() { return VoiceStyle::sairaSemiBold (12.5f).getStringWidthFloat ("EXPRESSION") + 4.0f; }

    /** How much brighter than the strip's shade a row of the header is over a few pixels. */
    static float rowInk (const juce::Image& image, int x0, int x1, int y)
    {
        // The sum is signed: pixels darker than the shade take away from it, so a bare strip gives
        // about zero.
        float ink = 0.0f;
        const auto shade = ThemeStore::get().getShadeColour().getBrightness();

        for (int x = x0; x <= x1; ++x)
            ink += image.getPixelAt (x, y).getBrightness() - shade;

        return ink;
    }
};

CcLane laneOf (int controller, const juce::String& name)
{
    CcLane lane;
    lane.ccNumber = controller;
    lane.name = name;
    return lane;
}
} // namespace

TEST_F (ExpressionHeaderTest, AClosedPanelShowsOnlyTheStripWithAnUpwardChevron)
{
    // With a lane in the store, the empty tab list below is due to the closed panel and not to a
    // lack of lanes.
    store.addCcLane (74, "");
    const auto image = nvtest::snapshotOf (roll);
    const float tw = titleWidth();
    const auto& panel = roll.expressionPanel;

    EXPECT_EQ (panel.expressionHeaderToggleBounds, juce::Rectangle<float> (0.0f, 560.0f, tw + 43.0f, 40.0f));
    EXPECT_FLOAT_EQ (panel.expressionHeaderContentEnd, tw + 55.0f);
    // Left edge and width are cut to whole pixels separately. The space ends 8 px before the
    // roll's right edge, at 992.
    EXPECT_EQ (panel.expressionHeaderFreeBounds,
               juce::Rectangle<int> ((int) (tw + 55.0f), 560, (int) (992.0f - (tw + 55.0f)), 40));
    EXPECT_TRUE (panel.ccLaneTabBounds.empty());
    EXPECT_TRUE (panel.addCcLaneButtonBounds.isEmpty());

    // Where the first tab would stand there is only the strip.
    const auto shade = ThemeStore::get().getShadeColour();
    // Both probes lie within the first tab's place in an open panel, which runs from tw + 51 to tw
    // + 137.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) (tw + 60.0f), 572, shade));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) (tw + 130.0f), 580, shade));

    // The chevron's wide base lies below its point.
    const int cx = (int) (12.0f + tw + 15.0f);
    // The strip's middle is y 580, so the rows compared are one below and two above it. The open
    // panel's test reads the same two rows around its own middle, 412, and expects the opposite.
    EXPECT_GT (rowInk (image, cx - 3, cx + 2, 581), rowInk (image, cx - 3, cx + 2, 578) + 0.5f);
}

TEST_F (ExpressionHeaderTest, AnOpenPanelShowsTabsWithTheActiveOneUnderlined)
{
    nvtest::openExpressionPanel (roll, 0);
    const auto image = nvtest::snapshotOf (roll);
    const auto layout = roll.getExpressionHeaderLayout();
    const float tw = titleWidth();

    ASSERT_FLOAT_EQ (layout.toggleBounds.getY(), 392.0f);
    EXPECT_EQ (layout.curveTabs[0], juce::Rectangle<float> (tw + 51.0f, 399.0f, 86.0f, 26.0f));
    // Three tabs further on, each 86 px wide with a gap of 4: 3 * 90 = 270.
    EXPECT_FLOAT_EQ (layout.curveTabs[3].getX(), tw + 51.0f + 270.0f);

    // The chevron points down now.
    const int cx = (int) (12.0f + tw + 15.0f);
    EXPECT_GT (rowInk (image, cx - 3, cx + 2, 410), rowInk (image, cx - 3, cx + 2, 413) + 0.5f);

    // The Velocity tab's underline in the velocity colour; the Strike button lit, Release not.
    const auto velocity = layout.curveTabs[0];
    // The tab ends at y 425, so the probe reads row 420, just above its lower edge.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) velocity.getCentreX(), (int) (velocity.getBottom() - 4.5f),
                                  velocityLaneColour(), 2));
    EXPECT_FALSE (layout.strikeButton.isEmpty());
    EXPECT_FLOAT_EQ (layout.strikeButton.getX(), layout.addLaneButton.getRight() + 12.0f);
    EXPECT_FLOAT_EQ (layout.releaseButton.getX(), layout.strikeButton.getRight() + 4.0f);
    EXPECT_EQ (layout.recButton, juce::Rectangle<float> (948.0f, 402.0f, 44.0f, 20.0f));
    EXPECT_TRUE (layout.snapButton.isEmpty());
}

TEST_F (ExpressionHeaderTest, LaneTabsAreLabelledByNameOrController)
{
    const struct
    {
        int controller;
        const char* name;
        juce::String label;
    } cases[] = {
        { CcLane::kPitchBend, "", "Pitch Bend" },
        { CcLane::kChannelPressure, "", "Aftertouch" },
        { 74, "", ccNumberName (74) },
        { 74, "Cutoff", "Cutoff" },
        { 20, "", ccNumberName (20) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ExpressionHeaderLayout::ccLaneTabLabel (laneOf (c.controller, c.name)), c.label) << c.controller;

    // The cases above compare a label with ccNumberName itself and would pass for any text. This
    // shows that controller 74 has a real name and not just its number.
    EXPECT_NE (ccNumberName (74), "CC74");
}

TEST_F (ExpressionHeaderTest, NineLanesGiveEightEqualTabsWithThePlusAfterTheLast)
{
    for (int i = 0; i < 9; ++i)
        store.addCcLane (20 + i, i == 3 ? "A much longer lane name" : "");

    nvtest::openExpressionPanel (roll, 1);
    // The image is not needed. Painting is what fills the tab bounds read below.
    nvtest::snapshotOf (roll);
    const auto& tabs = roll.expressionPanel.ccLaneTabBounds;

    // Must stop the test on failure, as the lines below index into the list and use its last
    // entry.
    ASSERT_EQ (tabs.size(), 8u);
    const float width = tabs[0].getWidth();
    EXPECT_GT (width, 76.0f);   // widened for the long name

    for (size_t i = 1; i < tabs.size(); ++i)
    {
        EXPECT_FLOAT_EQ (tabs[i].getWidth(), width);
        EXPECT_FLOAT_EQ (tabs[i].getX(), tabs[i - 1].getRight() + 4.0f);
    }

    EXPECT_FLOAT_EQ (roll.expressionPanel.addCcLaneButtonBounds.getX(), tabs.back().getRight() + 4.0f);
}

TEST_F (ExpressionHeaderTest, TheRecButtonFollowsTheShownLanesArm)
{
    const int lane = store.addCcLane (74, "");
    const juce::Colour red { 0xFFEF4444 };

    const struct
    {
        const char* name;
        int kind;
        bool armedLane;
        bool lit;
    } cases[] = {
        { "lane without an entry", 4, false, false },
        { "armed lane", 4, true, true },
        { "pressure, armed by default", 1, false, true },
        { "pan, off by default", 3, false, false },
        { "velocity, off by default", 0, false, false },
    };

    for (const auto& c : cases)
    {
        // One roll serves all the cases, so an entry left by the armed case would light the button
        // in a later one.
        roll.tools.armedLanes.clear();

        if (c.armedLane)
            roll.tools.armedLanes[lane] = true;

        nvtest::openExpressionPanel (roll, c.kind, lane);
        const auto image = nvtest::snapshotOf (roll);
        const auto rec = roll.getExpressionHeaderLayout().recButton;
        const auto dot = image.getPixelAt ((int) (rec.getX() + 8.0f), (int) rec.getCentreY());
        EXPECT_EQ (nvtest::closeTo (dot, red, 12), c.lit) << c.name << ": " << dot.toDisplayString (true);

        // Showing a lane's arm never arms it.
        EXPECT_EQ (roll.tools.armedLanes.count (lane), c.armedLane ? 1u : 0u) << c.name;
    }
}

TEST_F (ExpressionHeaderTest, TheButtonsOfTheCurveAndCcLanesRunFromTheRightEdge)
{
    const int lane = store.addCcLane (74, "");

    nvtest::openExpressionPanel (roll, 2);
    auto layout = roll.getExpressionHeaderLayout();
    // The snap button takes the place at the right edge that the rec button has on the velocity
    // lane. The rec button moves left to end 6 px before it, at 942.
    EXPECT_EQ (layout.snapButton, juce::Rectangle<float> (948.0f, 402.0f, 44.0f, 20.0f));
    EXPECT_TRUE (layout.lockButton.isEmpty());
    EXPECT_FLOAT_EQ (layout.recButton.getRight(), 942.0f);
    EXPECT_FLOAT_EQ (layout.simpButton.getRight(), layout.recButton.getX() - 4.0f);
    EXPECT_FLOAT_EQ (layout.simpButton.getWidth(), 40.0f);
    EXPECT_TRUE (layout.strikeButton.isEmpty());

    nvtest::openExpressionPanel (roll, 4, lane);
    layout = roll.getExpressionHeaderLayout();
    // On a CC lane the lock button comes between snap and rec, which pushes rec further left.
    EXPECT_FLOAT_EQ (layout.lockButton.getRight(), 942.0f);
    EXPECT_FLOAT_EQ (layout.recButton.getRight(), layout.lockButton.getX() - 6.0f);

    // The free space ends 10 px before the leftmost of them.
    EXPECT_EQ (layout.freeBounds.getRight(), (int) layout.contentEnd
                                                 + (int) (layout.simpButton.getX() - 10.0f - layout.contentEnd));
}

TEST_F (ExpressionHeaderTest, AHoveredTabBrightens)
{
    nvtest::openExpressionPanel (roll, 0);
    const auto tab = roll.getExpressionHeaderLayout().curveTabs[1];
    // The same pixel is read with and without the mouse, so only the hover can change it. The tab
    // is not the active one, as the panel is open on velocity.
    const juce::Point<int> probe { (int) tab.getX() + 6, (int) tab.getY() + 4 };

    const auto plain = nvtest::snapshotOf (roll).getPixelAt (probe.x, probe.y);
    // Captures the tab by value, since the roll calls this later, while it paints.
    roll.mousePositionSource = [tab] { return std::optional<juce::Point<float>> (tab.getCentre()); };
    const auto hovered = nvtest::snapshotOf (roll).getPixelAt (probe.x, probe.y);

    EXPECT_GT (hovered.getBrightness(), plain.getBrightness() + 0.02f);
}

TEST_F (ExpressionHeaderTest, ALearningLaneTabTurnsRed)
{
    const int lane = store.addCcLane (74, "");
    // The panel is opened on velocity, so the red cannot come from the lane's tab being the active
    // one.
    roll.expressionPanel.ccLaneLearnId = lane;
    nvtest::openExpressionPanel (roll, 0);
    const auto image = nvtest::snapshotOf (roll);
    const auto tab = roll.expressionPanel.ccLaneTabBounds.at (0);

    // Its outline straddles the tab's top edge.
    const auto outline = image.getPixelAt ((int) tab.getCentreX(), (int) tab.getY());
    EXPECT_GT (outline.getRed(), 150) << outline.toDisplayString (true);
    EXPECT_LT (outline.getGreen(), 80) << outline.toDisplayString (true);

    roll.expressionPanel.ccLaneLearnId = -1;
    const auto quiet = nvtest::snapshotOf (roll).getPixelAt ((int) tab.getCentreX(), (int) tab.getY());
    // The same pixel loses its red once no lane is learning, so the colour came from the learning
    // and not from the tab itself.
    EXPECT_LT (quiet.getRed(), 80) << quiet.toDisplayString (true);
}

TEST_F (ExpressionHeaderTest, TheFreeSpaceIsReportedOnlyWhenItChanges)
{
    for (const int percent : { 100, 200 })
    {
        nvtest::ScopedUiScale scale (percent);
        const float s = percent / 100.0f;

        // Each scale needs a roll that has not painted yet, since its first paint is part of the
        // test. It is built after the scale is set.
        nvtest::StandaloneRollRig freshRig;
        auto& fresh = freshRig.rig.roll;
        std::vector<juce::Rectangle<int>> told;
        fresh.expressionPanel.onExpressionHeaderSpaceChanged = [&] (juce::Rectangle<int> r) { told.push_back (r); };

        // The space runs from the content's end to 8 px (times the scale) before the right edge.
        const float contentEnd = fresh.getExpressionHeaderLayout().contentEnd;
        // The smallest width that leaves 60 px of space plus the 8 px margin, both times the
        // scale. At 100 % with the content ending at 200.5 this is 269, which leaves 60.5 px. Two
        // pixels less leave 58.5, too little to report.
        const int wideEnough = (int) std::ceil (contentEnd + 68.0f * s);

        fresh.setSize (wideEnough - 2, 600);
        nvtest::snapshotOf (fresh);
        EXPECT_TRUE (told.empty()) << percent << ": a narrow first paint says nothing";

        fresh.setSize (wideEnough, 600);
        nvtest::snapshotOf (fresh);
        ASSERT_EQ (told.size(), 1u) << percent;
        EXPECT_EQ (told[0].getX(), (int) contentEnd);
        EXPECT_GE (told[0].getWidth(), (int) (60.0f * s));
        // Rounding the roll's width up adds less than one pixel, so the reported width stays close
        // to the minimum.
        EXPECT_LT (told[0].getWidth(), (int) (60.0f * s) + 2);
        EXPECT_EQ (told[0].getY(), 560);

        nvtest::snapshotOf (fresh);
        EXPECT_EQ (told.size(), 1u) << percent << ": an unchanged space is not told again";

        fresh.setSize (wideEnough - 2, 600);
        nvtest::snapshotOf (fresh);
        ASSERT_EQ (told.size(), 2u) << percent;
        // Space that becomes too narrow is reported once as an empty rectangle, so the listener
        // learns that it is gone.
        EXPECT_EQ (told[1], juce::Rectangle<int>());
    }
}
