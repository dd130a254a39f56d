/*
 * Turns tooltip text into a card: each line that is not blank gets a form from its own characters,
 * then fonts and colours, then a height. tipCardBounds settles the width first, since wrapping and
 * so the height depend on it, and hands both to the placement; drawTipCard walks the lines again
 * to paint them. Nothing is kept between the two, so both need the same text and the same k for
 * the lines to fit the card.
 */
#include "voice/panel/VoiceTipCard.h"

#include "ui/foundation/LookAndFeels.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
constexpr float kPlainSize = 11.5f;
constexpr float kSmallSize = 10.5f;
constexpr int kMinLayoutWidth = 40;
constexpr int kAreaEdgeAllowance = 20;
constexpr float kUnlimitedHeight = 10000000.0f;

// A heading's word is a short capital word: "INPUT - how it hears".
constexpr int kMinHeadingWord = 3;
constexpr int kMaxHeadingWord = 12;
// A colon further into the line than this belongs to a sentence, not to a label.
constexpr int kMaxLabelColon = 13;

const juce::String kHeadingDash { " - " };

/** The card's font at a size given at 100 %. The kit multiplies every font by the UI scale, and
    the layout scale k already carries it (the panel's scale is the UI scale within 0.75..2.5):
    it is divided back out so the text grows with the card once, not twice. */
juce::Font tipFont (float size, float k)
{
    // With a UI scale of 3 and k held at 2.5, size 11.5 is requested as about 9.58; the kit's
    // factor of 3 brings it to 28.75, which is 11.5 * 2.5.
    return VoiceStyle::juraSemiBold (size * k / VoiceStyle::uiScale());
}

float measuringSize (TipLineKind kind)
{
    return kind == TipLineKind::label || kind == TipLineKind::tip ? kSmallSize : kPlainSize;
}

bool isUpperCaseLetter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter (c) && juce::CharacterFunctions::isUpperCase (c);
}

int layoutWidthFor (int cardWidth, float k)
{
    return juce::jmax (kMinLayoutWidth, tipTextWidth (cardWidth, k));
}
} // namespace

// Each measure is rounded by itself, so sums must be built from these fields and not from k again:
// at k = 1.33 two side margins are 2 * 13 = 26, while 20 * k would round to 27.
TipCardMetrics::TipCardMetrics (float k) noexcept
    : sideMargin (juce::roundToInt (10.0f * k)), endMargin (juce::roundToInt (7.0f * k)),
      measureExtra (juce::roundToInt (22.0f * k)), minWidth (juce::roundToInt (170.0f * k)),
      maxWidth (juce::roundToInt (340.0f * k)), minLineHeight (juce::roundToInt (15.0f * k)),
      ruleGap (juce::roundToInt (3.0f * k))
{
}

TipLineKind classifyTipLine (const juce::String& line)
{
    // The order of the tests matters: "TIP:" would also pass as a label, its colon being at 3, and
    // so would a heading with an early colon, such as "AIR - low: soft".
    if (line.startsWith ("TIP:"))
        return TipLineKind::tip;

    const int blank = line.indexOfChar (' ');

    // For "INPUT - how it hears" the blank is at 5 and characters 5 to 7 must be the dash. A line
    // without a blank gives -1 and fails the lower limit.
    if (blank >= kMinHeadingWord && blank <= kMaxHeadingWord
        && line.substring (blank, blank + kHeadingDash.length()) == kHeadingDash)
    {
        bool allCapitals = true;

        for (int i = 0; i < blank && allCapitals; ++i)
            allCapitals = isUpperCaseLetter (line[i]);

        if (allCapitals)
            return TipLineKind::heading;
    }

    const int colon = line.indexOfChar (':');

    if (colon >= 0 && colon <= kMaxLabelColon)
        return TipLineKind::label;

    return TipLineKind::plain;
}

juce::AttributedString buildTipLine (const juce::String& line, TipLineKind kind, float k)
{
    // The kind has to be the one classifyTipLine gave for this line: the label and heading cases
    // search for the colon or blank again and rely on finding it.
    juce::AttributedString text;

    switch (kind)
    {
        case TipLineKind::label:
        {
            const int colon = line.indexOfChar (':');
            text.append (line.substring (0, colon + 1) + " ", tipFont (kSmallSize, k),
                         VoiceStyle::TipLnF::labelNameColour);
            text.append (line.substring (colon + 1).trim(), tipFont (kSmallSize, k),
                         VoiceStyle::TipLnF::labelTextColour);
            break;
        }

        case TipLineKind::tip:
            text.append (line, tipFont (kSmallSize, k), VoiceStyle::TipLnF::tipTextColour);
            break;

        case TipLineKind::heading:
        {
            const int blank = line.indexOfChar (' ');
            // Three blanks take the dash's place. The accent is read on each build, so a changed
            // theme shows at the next drawing.
            text.append (line.substring (0, blank) + "   ", tipFont (kPlainSize, k), ThemeStore::get().getAccent());
            text.append (line.substring (blank + kHeadingDash.length()).trim(), tipFont (kSmallSize, k),
                         VoiceStyle::TipLnF::labelTextColour);
            break;
        }

        case TipLineKind::plain:
        default:
            text.append (line, tipFont (kPlainSize, k), juce::Colours::white);
            break;
    }

    return text;
}

int tipLineHeight (const juce::String& line, TipLineKind kind, float layoutWidth, float k)
{
    juce::TextLayout layout;
    layout.createLayout (buildTipLine (line, kind, k), layoutWidth, kUnlimitedHeight);
    // At k = 1 a laid-out height of 13.2 gives 14 + 2 = 16, while 12 gives 14 and is raised to 15.
    return juce::jmax (TipCardMetrics (k).minLineHeight, (int) std::ceil (layout.getHeight()) + 2);
}

int tipCardWidth (const juce::String& text, int parentWidth, float k)
{
    const TipCardMetrics m (k);
    int widest = 0;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto font = tipFont (measuringSize (classifyTipLine (line)), k);
        widest = juce::jmax (widest, juce::roundToInt (font.getStringWidthFloat (line)));
    }

    const int wanted = widest + m.measureExtra;

    // At k = 1 a widest line of 100 wants 122 and gets 170; one of 250 wants 272, which a parent
    // 280 wide cuts to 260. Empty text also gets the minimum.
    if (wanted < m.minWidth)
        return m.minWidth;

    return juce::jmin (wanted, m.maxWidth, parentWidth - kAreaEdgeAllowance);
}

int tipTextWidth (int cardWidth, float k) noexcept
{
    // At k = 1 this takes off just what measureExtra added: a line measured at 250 gives a card of
    // 272 and a text width of 272 - 20 - 2 = 250.
    return cardWidth - 2 * TipCardMetrics (k).sideMargin - 2;
}

int tipTextHeight (const juce::String& text, int cardWidth, float k)
{
    const TipCardMetrics m (k);
    const auto layoutWidth = (float) layoutWidthFor (cardWidth, k);
    int height = 2 * m.endMargin;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // Blank lines take no height; drawTipCard has to skip the same ones.
        if (line.trim().isEmpty())
            continue;

        const auto kind = classifyTipLine (line);

        // The rule's space is counted as drawTipCard spends it, so the two never drift apart.
        if (kind == TipLineKind::tip)
            height += 2 * m.ruleGap;

        height += tipLineHeight (line, kind, layoutWidth, k);
    }

    return height;
}

juce::Rectangle<int> tipCardBounds (const juce::String& text, juce::Point<int> screenPos,
                                    juce::Rectangle<int> parentArea, float k)
{
    const int width = tipCardWidth (text, parentArea.getWidth(), k);
    return VoiceStyle::TipLnF::placeTooltip (width, tipTextHeight (text, width, k), screenPos, parentArea);
}

void drawTipCard (juce::Graphics& g, const juce::String& text, int width, int height, float k)
{
    const TipCardMetrics m (k);
    VoiceStyle::TipLnF::drawTooltipCard (g, width, height);

    const int textWidth = tipTextWidth (width, k);
    const auto layoutWidth = (float) layoutWidthFor (width, k);
    int y = m.endMargin;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.trim().isEmpty())
            continue;

        const auto kind = classifyTipLine (line);

        if (kind == TipLineKind::tip)
        {
            y += m.ruleGap;
            VoiceStyle::TipLnF::drawTipRule (g, m.sideMargin, y, width);
            y += m.ruleGap;
        }

        // Measured at the same layout width as in tipTextHeight, so y advances by what the card's
        // height allowed for this line.
        const int lineHeight = tipLineHeight (line, kind, layoutWidth, k);

        juce::TextLayout layout;
        layout.createLayout (buildTipLine (line, kind, k), (float) juce::jmax (0, textWidth), kUnlimitedHeight);
        layout.draw (g, juce::Rectangle<float> ((float) m.sideMargin, (float) y, (float) textWidth, (float) lineHeight));

        y += lineHeight;
    }
}
