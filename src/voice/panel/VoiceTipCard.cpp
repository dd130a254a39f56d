#include "voice/panel/VoiceTipCard.h"

TipCardMetrics::TipCardMetrics (float k) noexcept
    : sideMargin (juce::roundToInt (10.0f * k)), endMargin (juce::roundToInt (7.0f * k)),
      measureExtra (juce::roundToInt (22.0f * k)), minWidth (juce::roundToInt (170.0f * k)),
      maxWidth (juce::roundToInt (340.0f * k)), minLineHeight (juce::roundToInt (15.0f * k)),
      ruleGap (juce::roundToInt (3.0f * k))
{
}

TipLineKind classifyTipLine (const juce::String&) { return TipLineKind::plain; }
juce::AttributedString buildTipLine (const juce::String&, TipLineKind, float) { return {}; }
int tipLineHeight (const juce::String&, TipLineKind, float, float) { return 0; }
int tipCardWidth (const juce::String&, int, float) { return 0; }
int tipTextWidth (int cardWidth, float) noexcept { return cardWidth; }
int tipTextHeight (const juce::String&, int, float) { return 0; }
juce::Rectangle<int> tipCardBounds (const juce::String&, juce::Point<int>, juce::Rectangle<int>, float) { return {}; }
void drawTipCard (juce::Graphics&, const juce::String&, int, int, float) {}
