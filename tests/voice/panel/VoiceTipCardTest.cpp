/*
 * Checks how tooltip text becomes a card: each line is classified by its form, built into styled
 * runs, measured at the card's text width, and the finished card is placed beside the pointer.
 * Colours, run texts and pointer offsets are compared with fixed values. Sizes that depend on the
 * font are taken from the measuring functions or from TipCardMetrics instead, so expected heights
 * and positions are sums of measured parts. The scale is passed as a factor, with a ScopedUiScale
 * of the matching percentage alive meanwhile (100 for 1.0f).
 */
#include "voice/panel/VoiceTipCard.h"
#include "voice/panel/VoiceLnF.h"

#include "ui/foundation/ScopedUiScale.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
juce::String runText (const juce::AttributedString& text, int index)
{
    // The range holds character positions with an exclusive end, which is just what substring
    // takes, so neighbouring runs neither overlap nor lose a character.
    const auto range = text.getAttribute (index).range;
    return text.getText().substring (range.getStart(), range.getEnd());
}

const juce::Rectangle<int> screen { 0, 0, 1600, 1000 };
} // namespace

TEST (VoiceTipCard, LinesAreClassifiedByTheirForm)
{
    struct Case { const char* line; TipLineKind kind; };
    // The rows sit on both sides of each limit. A heading needs 3 to 12 capital letters followed
    // by a blank, a dash and a blank. A label needs its colon early: in "Thirteen char:" it is at
    // index 13 and still counts, in "Fourteen chars:" it is at 14 and the line is plain.
    const Case cases[] = {
        { "INPUT - how it hears", TipLineKind::heading },
        { "input - how it hears", TipLineKind::plain },          // lower case, no ":" early on
        { "ABC - three letters", TipLineKind::heading },
        { "ABCDEFGHIJKL - twelve letters", TipLineKind::heading },
        { "AB - two letters", TipLineKind::plain },
        { "ABCDEFGHIJKLM - thirteen letters", TipLineKind::plain },
        { "AB1D - a digit", TipLineKind::plain },
        { "INPUT-no blanks", TipLineKind::plain },
        { "AB: a short label", TipLineKind::label },             // no heading, so the colon decides
        { "INPUT - gain: how loud", TipLineKind::heading },      // the heading wins over the label
        { "Lowes: index five", TipLineKind::label },
        { "Thirteen char: at 13", TipLineKind::label },
        { "Fourteen chars: at 14", TipLineKind::plain },
        { "TIP: raise it first", TipLineKind::tip },
        { "TIP - not a tip", TipLineKind::heading },
        { "Tip: written in lower case", TipLineKind::label },
        { "", TipLineKind::plain },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classifyTipLine (c.line), c.kind) << c.line;
}

TEST (VoiceTipCard, EachKindIsStyledInItsOwnRuns)
{
    nvtest::ScopedUiScale scale (100);
    // Read from the store rather than written as a number, so the heading check holds whichever
    // accent is set; the other colours here are fixed.
    const auto accent = ThemeStore::get().getAccent();

    // The dash is dropped and three blanks after the word take its place in the first run; the
    // blanks at the end of the input are trimmed from the second.
    const auto heading = buildTipLine ("CLARITY - how sure   ", TipLineKind::heading, 1.0f);
    ASSERT_EQ (heading.getNumAttributes(), 2);
    EXPECT_EQ (runText (heading, 0), "CLARITY   ");
    EXPECT_EQ (heading.getAttribute (0).colour, accent);
    EXPECT_EQ (runText (heading, 1), "how sure");
    EXPECT_EQ (heading.getAttribute (1).colour, juce::Colour (0xffcbd5e1));
    EXPECT_GT (heading.getAttribute (0).font.getHeight(), heading.getAttribute (1).font.getHeight());

    // Three blanks follow the colon in the input, but one is left, and it belongs to the label's
    // run.
    const auto label = buildTipLine ("Lowest:   no boost", TipLineKind::label, 1.0f);
    ASSERT_EQ (label.getNumAttributes(), 2);
    EXPECT_EQ (runText (label, 0), "Lowest: ");
    EXPECT_EQ (label.getAttribute (0).colour, juce::Colour (0xff7c8aa0));
    EXPECT_EQ (runText (label, 1), "no boost");
    EXPECT_EQ (label.getAttribute (1).colour, juce::Colour (0xffcbd5e1));

    const auto tip = buildTipLine ("TIP: aim for green", TipLineKind::tip, 1.0f);
    ASSERT_EQ (tip.getNumAttributes(), 1);
    EXPECT_EQ (runText (tip, 0), "TIP: aim for green");
    EXPECT_EQ (tip.getAttribute (0).colour, juce::Colour (0xffeab308));

    const auto plain = buildTipLine ("Boosts the mic.", TipLineKind::plain, 1.0f);
    ASSERT_EQ (plain.getNumAttributes(), 1);
    EXPECT_EQ (plain.getAttribute (0).colour, juce::Colours::white);
    EXPECT_EQ (plain.getWordWrap(), juce::AttributedString::byWord);
    // Ties the font sizes across kinds: plain text matches a heading's word, and a tip matches a
    // label.
    EXPECT_EQ (plain.getAttribute (0).font.getHeight(), heading.getAttribute (0).font.getHeight());
    EXPECT_EQ (tip.getAttribute (0).font.getHeight(), label.getAttribute (0).font.getHeight());
}

TEST (VoiceTipCard, EmptyLinesOnlyGiveTheSmallestCard)
{
    for (const int percent : { 100, 200 })
    {
        // Built inside the loop, so it is destroyed at the end of each pass before the next
        // percentage is set.
        nvtest::ScopedUiScale scale (percent);
        const float k = (float) percent / 100.0f;
        const TipCardMetrics m (k);

        // Empty text, a lone line break and lines of blanks or tabs must all add no height, not
        // even the minimum line height, leaving the two end margins.
        for (const juce::String text : { "", "\n", "  \n\t\n " })
        {
            const auto card = tipCardBounds (text, { 100, 100 }, screen, k);
            EXPECT_EQ (card.getWidth(), m.minWidth) << percent;
            EXPECT_EQ (card.getHeight(), 2 * m.endMargin) << percent;
        }
    }
}

TEST (VoiceTipCard, HeightAddsEachLineAndTheTipRule)
{
    nvtest::ScopedUiScale scale (100);
    const TipCardMetrics m (1.0f);
    const int width = 300;
    // Lines wrap at the text width, not the card width, so the single lines must be measured at
    // the same width tipTextHeight derives from 300.
    const auto layoutWidth = (float) tipTextWidth (width, 1.0f);

    const int one = tipLineHeight ("Boosts the mic.", TipLineKind::plain, layoutWidth, 1.0f);
    // A tip adds more than its own line: the sum below counts the rule gap twice for it.
    const int tip = tipLineHeight ("TIP: aim for green", TipLineKind::tip, layoutWidth, 1.0f);
    EXPECT_GE (one, m.minLineHeight);

    // Blank lines between the lines take no room.
    EXPECT_EQ (tipTextHeight ("Boosts the mic.\n\n   \nTIP: aim for green", width, 1.0f),
               2 * m.endMargin + one + 2 * m.ruleGap + tip);
}

TEST (VoiceTipCard, LongLinesWrapInsideTheWidestCardAndTheArea)
{
    nvtest::ScopedUiScale scale (100);
    const TipCardMetrics m (1.0f);
    const auto longLine = juce::String ("How long a slice of audio each level reading covers - a TIME, not a threshold. ")
                          + "Everything level-driven waits on it, the note gate included, and more words follow.";

    // The screen is far wider than the card may be, so the metrics' maximum sets the width here,
    // not the area.
    const auto wide = tipCardBounds (longLine, { 100, 100 }, screen, 1.0f);
    EXPECT_EQ (wide.getWidth(), m.maxWidth);
    // One letter cannot wrap at this width, so this is the height of a single line.
    const int oneLine = tipLineHeight ("x", TipLineKind::plain, 300.0f, 1.0f);
    EXPECT_GT (wide.getHeight(), 2 * m.endMargin + oneLine);   // wrapped onto more lines

    const juce::Rectangle<int> narrow { 0, 0, 250, 600 };
    const auto squeezed = tipCardBounds (longLine, { 10, 10 }, narrow, 1.0f);
    // The area sets the limit this time: 250 less 20 gives 230. The same text then needs more
    // lines, hence the greater height below.
    EXPECT_EQ (squeezed.getWidth(), 230);
    EXPECT_GT (squeezed.getHeight(), wide.getHeight());

    // A short line stays at the smallest width; a medium one is as wide as it needs.
    EXPECT_EQ (tipCardWidth ("Short", 1600, 1.0f), m.minWidth);
    const int medium = tipCardWidth ("A line of some length, wider than the least", 1600, 1.0f);
    // Strictly between both limits, which shows the width was measured from the text and not
    // clamped.
    EXPECT_GT (medium, m.minWidth);
    EXPECT_LT (medium, m.maxWidth);
}

TEST (VoiceTipCard, CardSitsAwayFromThePointerAndInsideTheArea)
{
    nvtest::ScopedUiScale scale (100);
    const juce::String text = "GAIN - boosts the mic\nLowest: none\nTIP: aim for green";
    // Position depends on the card's size whenever it goes left of or above the pointer, so both
    // are measured first with the same text and scale.
    const int w = tipCardWidth (text, screen.getWidth(), 1.0f);
    const int h = tipTextHeight (text, w, 1.0f);

    struct Case { juce::Point<int> mouse; juce::Point<int> topLeft; };
    // The card goes to the side with more room, the screen's middle being 800 across and 500 down:
    // x 790 puts it right, 810 left. Offsets are 14 right, 10 left, 18 below and 6 above, so (300,
    // 200) gives (314, 218).
    const Case cases[] = {
        { { 1200, 800 }, { 1200 - w - 10, 800 - h - 6 } },   // lower right: above and to the left
        { { 300, 200 }, { 314, 218 } },                      // upper left: below and to the right
        { { 1200, 200 }, { 1200 - w - 10, 218 } },
        { { 1598, 998 }, { 1598 - w - 10, 998 - h - 6 } },
        { { 2, 995 }, { 16, 995 - h - 6 } },
        { { 790, 990 }, { 804, 990 - h - 6 } },
        { { 810, 5 }, { 810 - w - 10, 23 } },
        { { 5, 5 }, { 19, 23 } },
    };

    for (const auto& c : cases)
    {
        const auto card = tipCardBounds (text, c.mouse, screen, 1.0f);
        EXPECT_EQ (card.getPosition(), c.topLeft) << c.mouse.toString();
        EXPECT_EQ (card.getWidth(), w);
        EXPECT_EQ (card.getHeight(), h);
    }

    // Kept inside: a pointer near the top right of a small area.
    const juce::Rectangle<int> area { 100, 50, 400, 300 };
    // This area does not start at zero, so its own origin must count: its middle is (300, 200),
    // not half its size.
    const auto kept = tipCardBounds (text, { 480, 60 }, area, 1.0f);
    EXPECT_TRUE (area.contains (kept)) << kept.toString();
    // The opposite corner, bottom left, where the card has to go up and to the right.
    const auto low = tipCardBounds (text, { 110, 340 }, area, 1.0f);
    EXPECT_TRUE (area.contains (low)) << low.toString();

    // The look-and-feel places its cards the same way, at its own scale.
    VoiceLnF lnf;
    // getTooltipBounds is given no scale, so the comparison with 1.0f relies on the 100 percent
    // set at the top of this test.
    EXPECT_EQ (lnf.getTooltipBounds (text, { 1200, 800 }, screen), tipCardBounds (text, { 1200, 800 }, screen, 1.0f));
}
