/*
 * Builds a glyph from three closed shapes in design units, then scales and centres it in the
 * button when painting. The `on` flag picks between a shadowed fill and a rimmed grey one. A
 * release inside the button goes to one of two callbacks, and neither path changes `on` here.
 */
#include "editor/toolbar/MetronomeButton.h"

#include "ui/foundation/ThemeStore.h"

#include <algorithm>

juce::Path MetronomeButton::makeGlyph()
{
    juce::Path p;

    // The pendulum's weight swinging out to the right.
    p.startNewSubPath (15.0f, 7.0f);
    p.lineTo (15.0f, 5.0f);
    p.quadraticTo (19.0f, 5.0f, 22.0f, 10.0f);
    p.quadraticTo (18.0f, 8.0f, 15.0f, 7.0f);
    p.closeSubPath();

    // The body.
    static constexpr float body[][2] = { { 12.0f, 8.0f }, { 12.0f, 15.0f }, { 10.0f, 15.0f }, { 10.0f, 8.0f },
                                         { 8.0f, 8.0f },  { 6.0f, 2.0f },   { 10.0f, 2.0f },  { 10.0f, 0.0f },
                                         { 12.0f, 0.0f }, { 12.0f, 2.0f },  { 15.0f, 2.0f },  { 13.0f, 8.0f } };
    p.startNewSubPath (body[0][0], body[0][1]);

    for (size_t i = 1; i < std::size (body); ++i)
        p.lineTo (body[i][0], body[i][1]);

    p.closeSubPath();

    // And to the left.
    p.startNewSubPath (6.0f, 7.0f);
    p.quadraticTo (4.0f, 8.0f, 0.0f, 10.0f);
    p.quadraticTo (3.0f, 5.0f, 6.0f, 5.0f);
    p.lineTo (6.0f, 7.0f);
    p.closeSubPath();
    return p;
}

void MetronomeButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // A 32 x 32 button gives k = 0.896, so the 22 x 15 glyph comes out about 19.7 x 13.4 pixels.
    const float k = std::min (w, h) * 0.028f;

    // With no width or height the scale is 0 and the glyph would collapse to a point.
    if (k <= 0.0f)
        return;

    // The glyph's bounds, control points included, are 0..22 by 0..15: its centre goes to the middle.
    auto glyph = makeGlyph();
    // The order matters: moving (11, 7.5) to the origin first makes the scaling work about the
    // glyph's centre, and only then does it go to the button's centre.
    glyph.applyTransform (juce::AffineTransform::translation (-11.0f, -7.5f).scaled (k).translated (w / 2.0f, h / 2.0f));

    if (on)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillPath (glyph, juce::AffineTransform::translation (0.5f, 1.0f));
        g.setColour (ThemeStore::get().getCurrentSkin().playColor);
        g.fillPath (glyph);
        return;
    }

    g.setColour (juce::Colour (0xFF2A2D3C));
    // The rim goes under the fill, which covers the inner half of the 1.2 pixel line.
    g.strokePath (glyph, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (juce::Colour (0xFFB4B4B4));
    g.fillPath (glyph);
}

void MetronomeButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isInside (e))
        return;

    // JUCE still reports the released button in the modifiers of a mouseUp, so the right button
    // can be told apart here.
    call (e.mods.isRightButtonDown() ? onRightClick : onClick);
}
