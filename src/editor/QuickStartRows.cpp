/*
 * Draws the panel's rows at a cursor shared by reference with the caller. Each row draws first and
 * then moves the cursor, so the order of calls is the order down the panel.
 */
#include "editor/QuickStartRows.h"

#include "ui/foundation/VoiceStyle.h"

juce::uint8 QuickStartRows::alphaByte (float a)
{
    // Clamping comes before the cast because a byte would wrap: 1.2 x 255 is 306, which would end
    // up as 50.
    if (a <= 0.0f)
        return 0;

    if (a >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (a * 255.0f);
}

void QuickStartRows::drawQuickStartHeading (const juce::String& text, juce::Colour colour)
{
    const float s = scale;
    g.setColour (colour.withAlpha (alphaByte (alpha)));
    const auto font = VoiceStyle::juraSemiBold (15.0f);
    // Only the drawn position is cut to whole pixels; the cursor keeps its fraction, so rounding
    // does not build up over the rows.
    auto area = juce::Rectangle<int> (left, (int) cursor, width, (int) (20.0f * s));
    auto words = text;

    // A leading symbol the interface's face does not carry (the warning sign) is drawn in a face that does;
    // the words keep the face of the other headings.
    if (const int symbolEnd = text.indexOfChar (' '); symbolEnd > 0 && text[0] > 0x2000)
    {
        const auto symbol = text.substring (0, symbolEnd);
        const auto symbolFont = VoiceStyle::withGlyphFallback (font, symbol);
        g.setFont (symbolFont);
        g.drawText (symbol, area, juce::Justification::centredLeft, false);
        // The remainder keeps its leading space, which forms the gap after the symbol.
        words = text.substring (symbolEnd);
        area.removeFromLeft (juce::roundToInt (symbolFont.getStringWidthFloat (symbol)));
    }

    g.setFont (font);
    g.drawText (words, area, juce::Justification::centredLeft, true);
    cursor += 22.0f * s;
}

void QuickStartRows::drawQuickStartBullet (const juce::String& text, juce::Colour colour)
{
    const float s = scale;
    const float diameter = 7.0f * s;
    g.setColour (colour.withAlpha (alphaByte (0.65f * alpha)));
    // The dot's centre lies 7.5 + 3.5 = 11 s down, the middle of the 22 s text row.
    g.fillEllipse ((float) left + 3.0f * s, cursor + 7.5f * s, diameter, diameter);

    g.setColour (juce::Colours::white.withAlpha (alphaByte (0.9f * alpha)));
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText (text, juce::Rectangle<int> (left + (int) (18.0f * s), (int) cursor, width - (int) (18.0f * s), (int) (22.0f * s)),
                juce::Justification::centredLeft, true);
    cursor += 24.0f * s;
}
