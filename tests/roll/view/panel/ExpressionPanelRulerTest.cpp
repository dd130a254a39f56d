/*
 * Checks the ruler strip of the open expression panel in two ways: by calling its layout functions
 * with chosen numbers, and by painting the whole roll to an image and reading pixels at places
 * worked out from beats. The fixture's constructor opens the panel; the tests then put notes in
 * the store, write selection and panel state straight into the roll and take a snapshot. State has
 * to be set before the snapshot that is meant to show it. Where a test compares two images, one
 * piece of panel state differs between them.
 */
#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "roll/view/panel/ExpressionPanelRuler.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
namespace Ruler = ExpressionPanelRuler;

struct PanelRulerTest : nvtest::ExpressionPanelTest
{
    PanelRulerTest() { nvtest::openExpressionPanel (roll, 1); }

    float rulerTop() const { return roll.getExpressionRulerArea().getY(); }

    // A margin of 40 over both green and blue accepts a red tint without fixing its exact shade.
    // Greys fail because their channels are equal.
    static bool isReddish (juce::Colour c) { return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40; }
};
} // namespace

TEST_F (PanelRulerTest, BarsAreNumberedOnlyWhereANumberFits)
{
    const float numberWidth = VoiceStyle::sairaSemiBold (9.5f).getStringWidthFloat ("0000");

    // A bar is four beats wide and needs the number's width plus 6 px at 100 % or 12 px at 200 %.
    // Taking 0.01 px off each beat leaves the bar 0.04 px too narrow, so the limit is pinned from
    // both sides.
    const struct
    {
        float pixelsPerBeat, uiScale;
        bool numbered;
    } cases[] = {
        { (6.0f + numberWidth) / 4.0f, 1.0f, true },
        { (6.0f + numberWidth) / 4.0f - 0.01f, 1.0f, false },
        { (12.0f + numberWidth) / 4.0f, 2.0f, true },
        { (12.0f + numberWidth) / 4.0f - 0.01f, 2.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Ruler::showsBarNumbers (4.0, c.pixelsPerBeat, numberWidth, c.uiScale), c.numbered)
            << c.pixelsPerBeat << " px per beat at " << c.uiScale;

    // At the default zoom a bar is some 120 px wide: its number stands right of its bar line,
    // clear of the beat ticks.
    const auto image = nvtest::snapshotOf (roll);
    const int R = (int) rulerTop();
    const int x = (int) roll.beatToX (4.0);
    // This pixel stands for the ruler's plain fill. Ink is whatever differs from it by more than
    // 6, so the check holds without naming a text colour.
    const auto fill = image.getPixelAt (x + 20, R + 3);
    int ink = 0;

    for (int y = R + 3; y < R + 15; ++y)
        for (int xx = x + 3; xx < x + 3 + (int) numberWidth; ++xx)
            ink += nvtest::closeTo (image.getPixelAt (xx, y), fill, 6) ? 0 : 1;

    EXPECT_GT (ink, 5);
}

TEST_F (PanelRulerTest, ABarOfSevenEighthsHasSevenTicks)
{
    // A copy, so the scrolling further down does not move the roll itself.
    RollGeometry geometry = roll.getGeometry();
    const auto ticks = Ruler::ticks (geometry, 64.0, 7, 8, geometry.keyboardWidth, geometry.width);

    ASSERT_GE (ticks.size(), 14u);

    // An eighth is half a beat, so 14 ticks make two bars. Tick 7 lies at beat 3.5, is a bar line
    // and belongs to bar 1, counted from 0.
    for (size_t i = 0; i < 14; ++i)
    {
        EXPECT_EQ (ticks[i].barLine, i % 7 == 0) << i;
        EXPECT_EQ (ticks[i].bar, (int) i / 7) << i;
        EXPECT_FLOAT_EQ (ticks[i].x, geometry.beatToX (0.5 * (double) i)) << i;
    }

    // Scrolled into the sketch, the walk starts with the bar in view, and it stops at the
    // timeline's end.
    geometry.scrollX = 35.2f;
    // Bars are 3.5 beats long, so bar 10 runs from beat 35 to 38.5 and holds the left edge at
    // 35.2. The tick exactly on the end, beat 40, is still included.
    const auto scrolled = Ruler::ticks (geometry, 40.0, 7, 8, geometry.keyboardWidth, geometry.width);
    ASSERT_FALSE (scrolled.empty());
    EXPECT_GE (scrolled.front().x, geometry.keyboardWidth);
    EXPECT_EQ (scrolled.front().bar, 10);
    EXPECT_FLOAT_EQ (scrolled.back().x, geometry.beatToX (40.0));
}

TEST_F (PanelRulerTest, ARangeGivenBackwardsDrawsTheSame)
{
    const int id = store.createNote (60, 2.0, 8.0);
    roll.selection.focusNoteId = id;
    auto& panel = roll.expressionPanel;
    panel.exprRangeSelectionShown = true;
    panel.exprRangeSelectionNoteId = id;

    // Fractions count along the note: 0.2 to 0.8 of 8 beats from beat 2 is beat 3.6 to 8.4, with
    // beat 6 in the middle.
    panel.exprRangeSelectionFractions = { 0.2, 0.8 };
    const auto forwards = nvtest::snapshotOf (roll);
    panel.exprRangeSelectionFractions = { 0.8, 0.2 };
    const auto backwards = nvtest::snapshotOf (roll);

    const float x0 = roll.beatToX (2.0), x1 = roll.beatToX (10.0);
    EXPECT_EQ (Ruler::clippedSpan (Ruler::xAtFraction (x0, x1, 0.8), Ruler::xAtFraction (x0, x1, 0.2), 46.0f, 1000.0f),
               Ruler::clippedSpan (Ruler::xAtFraction (x0, x1, 0.2), Ruler::xAtFraction (x0, x1, 0.8), 46.0f, 1000.0f));

    int differences = 0;
    for (int y = (int) rulerTop(); y < 600; ++y)
        for (int x = 0; x < 1000; ++x)
            differences += forwards.getPixelAt (x, y) != backwards.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differences, 0);
    // Two images without any range would be equal as well, so this proves that the range was
    // drawn.
    EXPECT_TRUE (isReddish (forwards.getPixelAt ((int) roll.beatToX (6.0), (int) rulerTop() + 9)));
}

TEST_F (PanelRulerTest, APasteCursorPastTheEdgeStandsAtTheEdge)
{
    const int id = store.createNote (60, 28.0, 16.0);   // runs off the right edge
    roll.selection.focusNoteId = id;
    auto& panel = roll.expressionPanel;
    panel.exprPasteCursorNoteId = id;
    panel.exprPasteCursorFraction = 0.9;

    // The cursor's note and fraction are already set here, so the shown flag alone accounts for
    // the accent colour in the second image.
    const auto without = nvtest::snapshotOf (roll);
    panel.exprPasteCursorShown = true;
    const auto with = nvtest::snapshotOf (roll);
    const int R = (int) rulerTop();

    // 0.9 of 16 beats from beat 28 is beat 42.4, which must lie beyond the 1000 px image for the
    // test to mean anything.
    ASSERT_GT (roll.beatToX (28.0 + 0.9 * 16.0), 1000.0f);
    const auto notch = with.getPixelAt (997, R + 1);
    EXPECT_TRUE (nvtest::closeTo (notch, ThemeStore::get().getAccent(), 60)) << notch.toDisplayString (true);
    EXPECT_FALSE (nvtest::closeTo (without.getPixelAt (997, R + 1), ThemeStore::get().getAccent(), 60));
}

TEST_F (PanelRulerTest, SpansShowOnlyWhereTheyBelong)
{
    const int focus = store.createNote (60, 2.0, 8.0);
    const int other = store.createNote (62, 12.0, 8.0);
    const int lane = store.addCcLane (74, "");

    // A rangeNote of -1 means no note range. With -2, focus and range both point to id 999, which
    // belongs to no stored note.
    const struct
    {
        const char* name;
        int kind;
        int rangeNote;
        bool ccRange;
        bool drawn;
    } cases[] = {
        { "a range in the focus note", 1, focus, false, true },
        { "a range in another note", 1, other, false, false },
        { "a range in a focus note deleted meanwhile", 1, -2, false, false },
        { "a CC range on the CC lane", 4, -1, true, true },
        { "a CC range on the pressure lane", 1, -1, true, false },
    };

    for (const auto& c : cases)
    {
        roll.selection.focusNoteId = c.rangeNote == -2 ? 999 : focus;
        // A fresh state for each case keeps a range set by the case before from colouring this
        // one.
        roll.expressionPanel = RollExpressionPanelState();
        auto& panel = roll.expressionPanel;
        panel.exprRangeSelectionShown = c.rangeNote != -1;
        panel.exprRangeSelectionNoteId = c.rangeNote == -2 ? 999 : c.rangeNote;
        panel.exprRangeSelectionFractions = { 0.0, 1.0 };
        panel.ccRangeSelectionShown = c.ccRange;
        panel.ccRangeSelectionBeats = { 3.0, 9.0 };
        nvtest::openExpressionPanel (roll, c.kind, lane);

        // Beat 6 lies inside the focus note and the CC range; beat 16 inside the other note.
        const auto image = nvtest::snapshotOf (roll);
        const int y = (int) rulerTop() + 9;
        const bool drawn = isReddish (image.getPixelAt ((int) roll.beatToX (6.0), y))
                        || isReddish (image.getPixelAt ((int) roll.beatToX (16.0), y));
        EXPECT_EQ (drawn, c.drawn) << c.name;
    }
}
