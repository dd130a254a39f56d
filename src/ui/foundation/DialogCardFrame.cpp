/*
 * Holds the drawing and key rules shared by dialogs that paint themselves. The frame is painted in
 * layers from back to front: backdrop, card fill, outline, then a faint highlight on the top edge.
 * The functions keep no state.
 */
#include "ui/foundation/DialogCardFrame.h"

void paintDialogCardFrame (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<float> card)
{
    constexpr float corner = 6.0f;

    g.setColour (juce::Colour (0xb8060a12));
    g.fillRect (area);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf20e1220), card.getY(),
                                                       juce::Colour (0xf2060a12), card.getBottom()));
    g.fillRoundedRectangle (card, corner);

    g.setColour (juce::Colour (0xff334155));
    // A stroke is centred on its path, so moving in by half a pixel keeps the 1-pixel outline
    // within the card. The jmax calls stop a card smaller than one pixel from giving a negative
    // size.
    g.drawRoundedRectangle ({ card.getX() + 0.5f, card.getY() + 0.5f, juce::jmax (card.getWidth() - 1.0f, 0.0f),
                              juce::jmax (card.getHeight() - 1.0f, 0.0f) },
                            corner, 1.0f);

    g.setColour (juce::Colour (0x12ffffff));
    // Inset by 6 on both sides, equal to the corner radius, so the highlight does not stick out
    // past the rounded corners. Change both together.
    g.fillRect (juce::Rectangle<float> (card.getX() + 6.0f, card.getY(), card.getWidth() - 12.0f, 1.0f));
}

juce::Colour scaleDialogColour (juce::Colour c, double factor)
{
    // The cast drops fractions and does not clamp, so channel times factor must stay below 256:
    // 217 * 2/3 = 144.67 becomes 144.
    return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                         (juce::uint8) (c.getBlue() * factor), c.getAlpha());
}

bool hasNoAnswerBlockingModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
