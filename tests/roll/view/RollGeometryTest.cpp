/*
 * Checks how the roll converts between beats, pitches and pixels, and the sizes of header, lane
 * strip, panel and grid steps that go with it. Some tests work on a bare RollGeometry value,
 * others go through a real roll to show that its settings reach the same calculations. The
 * expected numbers belong to a surface of 1000 by 600 pixels.
 */
#include "roll/view/RollGeometry.h"
#include "roll/view/RollTestRig.h"
#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/Settings.h"

#include <gtest/gtest.h>

namespace
{
// Sets the size only. Scroll and zoom keep their defaults, which put pitch 72 in the top row.
RollGeometry defaultGeometry()
{
    RollGeometry g;
    g.width = 1000.0f;
    g.height = 600.0f;
    return g;
}
} // namespace

TEST (RollGeometry, AFreshRollShowsPitches48To72AndBeats0To32RightOfA46PixelKeyboard)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    EXPECT_EQ (roll.view.gridTop, 100);
    EXPECT_EQ (roll.view.keyboardWidth, 46);
    EXPECT_FLOAT_EQ (roll.getVisibleRowCount(), 25.0f);
    // The rows share the full 500 pixels below the header: 500 / 25 = 20. The grid area further
    // down is only 460 high, because the 40 pixels of the lane strip are taken off there.
    EXPECT_FLOAT_EQ (roll.getRowHeight(), 20.0f);
    // 954 pixels right of the keyboard, divided by 32 visible beats.
    EXPECT_FLOAT_EQ (roll.getPixelsPerBeat(), 29.8125f);
    EXPECT_FLOAT_EQ (roll.beatToX (0.0), 46.0f);
    EXPECT_FLOAT_EQ (roll.beatToX (32.0), 1000.0f);
    EXPECT_DOUBLE_EQ (roll.xToBeat (46.0f + 29.8125f * 3), 3.0);

    EXPECT_EQ (roll.yToPitch (100.0f), 72);
    EXPECT_EQ (roll.yToPitch (119.9f), 72);
    EXPECT_EQ (roll.yToPitch (120.0f), 71);
    EXPECT_EQ (roll.yToPitch (599.0f), 48);
    EXPECT_FLOAT_EQ (roll.pitchToY (72), 100.0f);
    EXPECT_FLOAT_EQ (roll.pitchToYFractional (71.5), 110.0f);
    // Negative because y grows downward: two semitones up are two rows of 20 pixels towards the
    // top.
    EXPECT_FLOAT_EQ (roll.pitchDeltaToPixels (2.0), -40.0f);

    const auto grid = roll.getGridArea();
    EXPECT_EQ (grid, juce::Rectangle<float> (46.0f, 100.0f, 954.0f, 460.0f));
}

TEST (RollGeometry, YAboveTheGridGivesTheRowsScrolledOutNeverAbove127)
{
    auto g = defaultGeometry();

    EXPECT_EQ (g.yToPitch (99.0f), 73) << "the row scrolled out just above the top row";
    EXPECT_EQ (g.yToPitch (-5000.0f), 127);
    EXPECT_EQ (g.yToPitch (1.0e9f), 0);

    g.scrollY = 0.0f;
    EXPECT_EQ (g.yToPitch (99.0f), 127) << "r in (-1, 0) truncates like r in [0, 1)";
    // Two rows above the top one, which would be pitch 129, so here it is the upper limit that
    // gives 127.
    EXPECT_EQ (g.yToPitch (60.0f), 127);
}

TEST (RollGeometry, ScrollLimitsKeepAQuarterScreenOfSlack)
{
    auto g = defaultGeometry();

    // A quarter of the 25 visible rows is 6.25. The upper end is 128 - 25 + 6.25 = 109.25.
    EXPECT_FLOAT_EQ (g.clampScrollPitch (-100.0f), -6.25f);
    EXPECT_FLOAT_EQ (g.clampScrollPitch (500.0f), 109.25f);
    EXPECT_FLOAT_EQ (g.clampScrollPitch (30.0f), 30.0f);

    g.zoomY = 0.25f; // 512 rows: the range closes up around its middle
    // The slack is now 128 rows, so the limits would be -128 and 128 - 512 + 128 = -256, the wrong
    // way round. Whatever is asked for must then give one and the same value.
    EXPECT_FLOAT_EQ (g.clampScrollPitch (-500.0f), g.clampScrollPitch (500.0f));

    EXPECT_FLOAT_EQ (g.clampScrollBeat (-3.0f, 32.0f), 0.0f);
    EXPECT_FLOAT_EQ (g.clampScrollBeat (40.0f, 32.0f), 32.0f);

    g.viewBeforeBarOne = true;
    EXPECT_FLOAT_EQ (g.getPreRollBeats(), 8.0f);
    EXPECT_FLOAT_EQ (g.clampScrollBeat (-20.0f, 32.0f), -8.0f);
    EXPECT_FLOAT_EQ (g.clampScrollBeat (5.0f, -20.0f), -8.0f) << "a max below the pre-roll gives the pre-roll";
}

TEST (RollGeometry, ViewBeforeBarOneReachesTheRoll)
{
    nvtest::StandaloneRollRig rig;
    auto& settings = Settings::get();
    // The setting is shared with other tests, so it is saved here and written back at the end.
    const bool before = settings.viewBeforeBarOne;
    settings.viewBeforeBarOne = true;

    EXPECT_FLOAT_EQ (rig.rig.roll.clampScrollBeat (-100.0f, 32.0f), -8.0f);

    settings.viewBeforeBarOne = before;
}

TEST (RollGeometry, HeaderBandsAndLaneStripFollowTheUiScale)
{
    // The ruler is 26 and the strip 52 times the scale, in whole pixels: 26 * 1.25 = 32.5 becomes
    // 32. gridTop is their sum plus 22 for the navigator, which does not grow: 32 + 65 + 22 = 119.
    const struct
    {
        float scale;
        int ruler, strip, gridTop, laneStrip;
    } cases[] = {
        { 1.0f, 26, 52, 100, 40 },
        { 1.25f, 32, 65, 119, 44 },
        { 1.5f, 39, 78, 139, 48 },
        { 2.0f, 52, 104, 178, 56 },
    };

    for (const auto& c : cases)
    {
        const auto layout = RollHeaderLayout::compute (c.scale, true, false);
        EXPECT_EQ (layout.rulerHeight, c.ruler) << c.scale;
        EXPECT_EQ (layout.barStripHeight, c.strip) << c.scale;
        EXPECT_EQ (layout.gridTop, c.gridTop) << c.scale;
        EXPECT_EQ (laneStripHeightForScale (c.scale), c.laneStrip) << c.scale;
    }

    EXPECT_EQ (RollHeaderLayout::compute (1.0f, true, true).gridTop, 78) << "a floating navigator takes no strip";
    EXPECT_EQ (RollHeaderLayout::compute (1.0f, false, false).navigatorStripHeight, 0);

    nvtest::ScopedUiScale scale (125);
    nvtest::StandaloneRollRig rig;
    EXPECT_EQ (rig.rig.roll.view.rulerHeight, 32);
    EXPECT_EQ (rig.rig.roll.view.barStripHeight, 65);
}

TEST (RollGeometry, TheOpeningPanelShrinksTheGridBySmoothstep)
{
    auto g = defaultGeometry();

    g.expressionPanelAnim = 0.5f;
    EXPECT_EQ (g.getEasedPanelHeight(), 84) << "half way is half of 168";
    g.expressionPanelAnim = 1.0f;
    EXPECT_EQ (g.getEasedPanelHeight(), 168);
    EXPECT_FLOAT_EQ (g.getGridArea().getHeight(), 600.0f - 40.0f - 100.0f - 168.0f);
}

TEST (RollGeometry, NavigatorMarkerMapsTheTimelineOntoTheStrip)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    EXPECT_EQ (roll.getNavigatorMarkerRect (0.0), juce::Rectangle<int> (62, 52, 5, 22));
    // The timeline is 64 beats long and its last beat still counts as on it; 65 no longer does.
    // The rectangle is centred on the beat, so it starts left of the exact position.
    EXPECT_EQ (roll.getNavigatorMarkerRect (64.0), juce::Rectangle<int> (980, 52, 5, 22));
    EXPECT_TRUE (roll.getNavigatorMarkerRect (-1.0).isEmpty());
    EXPECT_TRUE (roll.getNavigatorMarkerRect (65.0).isEmpty());

    roll.view.navigatorFloating = true;
    EXPECT_TRUE (roll.getNavigatorMarkerRect (10.0).isEmpty());
}

TEST (RollGeometry, GridDivisionsFollowTheChoiceOrTheZoom)
{
    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;

    // Choice 0 means no divisions. From 1 on each choice doubles the last, so 5 gives 16, and
    // triplets multiply by one and a half: 6 gives 32, then 48.
    const struct
    {
        int choice;
        bool triplet;
        int expected;
    } fixed[] = { { 0, false, 0 }, { 1, false, 1 }, { 2, false, 2 }, { 5, false, 16 }, { 2, true, 3 }, { 6, true, 48 } };

    for (const auto& c : fixed)
    {
        roll.view.gridDivisionChoice = c.choice;
        roll.view.tripletGrid = c.triplet;
        EXPECT_EQ (roll.getGridDivisionsPerBeat(), c.expected) << c.choice << " " << c.triplet;
    }

    // With -1 the zoom decides. Triplets then give 3 where the plain grid has 4, not the 6 that a
    // fixed choice of 4 divisions would become.
    roll.view.gridDivisionChoice = -1;
    roll.view.tripletGrid = false;
    EXPECT_EQ (roll.getGridDivisionsPerBeat(), 1) << "29.8 px per beat";
    roll.view.zoomX = 8.0f; // 119 px per beat
    EXPECT_EQ (roll.getGridDivisionsPerBeat(), 4);
    roll.view.tripletGrid = true;
    EXPECT_EQ (roll.getGridDivisionsPerBeat(), 3);
}
