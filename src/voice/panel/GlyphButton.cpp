#include "voice/panel/GlyphButton.h"

void GlyphButton::setGlyph (int newGlyph)
{
    if (glyph != newGlyph)
    {
        glyph = newGlyph;
        repaint();
    }
}

void GlyphButton::paintButton (juce::Graphics&, bool, bool) {}
