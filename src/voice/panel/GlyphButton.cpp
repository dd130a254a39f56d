/*
 * Draws the card and one glyph in a box scaled to the button. Play and pause return early; the
 * speakers share a body, and any value without a case of its own ends at the struck one.
 */
#include "voice/panel/GlyphButton.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
// The speaker's sound waves: arcs clockwise from twelve o'clock, in radians.
constexpr float kWaveFrom = 0.7f;
// About 40 to 140 degrees, so the waves bulge to the right around three o'clock.
constexpr float kWaveTo = 2.44f;
} // namespace

void GlyphButton::setGlyph (int newGlyph)
{
    if (glyph != newGlyph)
    {
        glyph = newGlyph;
        repaint();
    }
}

void GlyphButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    VoiceStyle::drawCard (g, { 0.0f, 0.0f, w, h }, false, highlighted || down, juce::Colours::transparentBlack);

    // The margins match on opposite sides: a 50 by 50 button puts the glyph at x 15 to 35 and y 14
    // to 36.
    const float x0 = 0.3f * w, y0 = 0.28f * h, gw = 0.4f * w, gh = 0.44f * h, cy = 0.5f * h;
    g.setColour (findColour (juce::TextButton::textColourOffId));

    glyphPath.clear();

    if (glyph == play)
    {
        glyphPath.addTriangle (x0, y0, x0, y0 + gh, x0 + gw, cy);
        g.fillPath (glyphPath);
        return;
    }

    if (glyph == pause)
    {
        g.fillRect (juce::Rectangle<float> (x0, y0, 0.34f * gw, gh));
        g.fillRect (juce::Rectangle<float> (x0 + 0.66f * gw, y0, 0.34f * gw, gh));
        return;
    }

    glyphPath.addRectangle (x0, cy - 0.2f * gh, 0.21f * gw, 0.4f * gh);
    glyphPath.addTriangle (x0 + 0.21f * gw, cy, x0 + 0.51f * gw, y0, x0 + 0.51f * gw, y0 + gh);
    g.fillPath (glyphPath);

    const float waveX = x0 + 0.57f * gw;

    if (glyph == speaker)
    {
        for (const float radius : { 0.15f * gw, 0.3f * gw })
        {
            // The path still holds the body or the smaller arc, which would be stroked too.
            glyphPath.clear();
            glyphPath.addCentredArc (waveX, cy, radius, radius, 0.0f, kWaveFrom, kWaveTo, true);
            g.strokePath (glyphPath, juce::PathStrokeType (1.3f));
        }

        return;
    }

    g.drawLine (waveX, cy - 0.24f * gh, x0 + 0.83f * gw, cy + 0.24f * gh, 1.4f);
}
