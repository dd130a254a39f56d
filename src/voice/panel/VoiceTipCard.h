#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The voice panel's tooltips, drawn as small cards that read like a manual page: the text is
    split into lines and each line is styled by its form.

    - heading: "CLARITY - how much ..." shows its capital word in the accent, the rest pale;
    - label:   a short name ending in ":" ("Lowest: ...") shows the name dimmed;
    - tip:     a line beginning "TIP:" is set apart by a rule and drawn in amber;
    - plain:   anything else, white.

    Every measure follows the layout scale k (VoiceLnF's tipScale); R(x) below is x rounded to
    the nearest integer. The same walk over the lines gives the card's height and the drawing's
    positions, so the last line always ends R(7k) above the card's bottom. Message thread. */

/** The form of one tooltip line. */
enum class TipLineKind
{
    plain = 0,
    label = 1,
    tip = 2,
    heading = 3
};

/** The card's measures at layout scale k. */
struct TipCardMetrics
{
    explicit TipCardMetrics (float k) noexcept;

    int sideMargin;       // R(10k), left and right of the text
    int endMargin;        // R(7k), above the first line and below the last
    int measureExtra;     // R(22k), added to the widest line when sizing the card
    int minWidth;         // R(170k)
    int maxWidth;         // R(340k), and never more than the parent area's width - 20
    int minLineHeight;    // R(15k)
    int ruleGap;          // R(3k), above and below a tip line's rule
};

TipLineKind classifyTipLine (const juce::String& line);

/** The line as styled text: left-aligned, wrapped at words, fonts at size x k. */
juce::AttributedString buildTipLine (const juce::String& line, TipLineKind kind, float k);

/** The line's height when laid out at layoutWidth: its laid-out height rounded up, plus 2, and
    at least R(15k). */
int tipLineHeight (const juce::String& line, TipLineKind kind, float layoutWidth, float k);

/** The card's width for the text: its widest line plus R(22k); below R(170k) exactly R(170k),
    otherwise at most R(340k) and the parent width - 20. */
int tipCardWidth (const juce::String& text, int parentWidth, float k);

/** The width the lines are drawn in, for a card of the given width. */
int tipTextWidth (int cardWidth, float k) noexcept;

/** The card's height for the text at the given card width: both end margins, and every line
    that is not blank, with a tip line's rule space. */
int tipTextHeight (const juce::String& text, int cardWidth, float k);

/** The card's bounds for the text with the pointer at screenPos, kept inside parentArea. */
juce::Rectangle<int> tipCardBounds (const juce::String& text, juce::Point<int> screenPos,
                                    juce::Rectangle<int> parentArea, float k);

/** Draws the card and its lines into (0, 0, width, height). */
void drawTipCard (juce::Graphics& g, const juce::String& text, int width, int height, float k);
