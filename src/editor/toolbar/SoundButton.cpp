/*
 * Draws a speaker in one of three looks, muted, quiet or sounding, and reports a release inside.
 * The speaker, the cross and the waves are all laid out around one icon origin and placed by the
 * same transform, so they keep their positions relative to each other at every size.
 */
#include "editor/toolbar/SoundButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

namespace
{
// A box and a cone that share the edge at x = -2; the cone widens from 5 to 10 units.
juce::Path makeSpeaker()
{
    juce::Path p;
    p.addRectangle (-5.0f, -2.5f, 3.0f, 5.0f);
    p.startNewSubPath (-2.0f, -2.5f);
    p.lineTo (2.0f, -5.0f);
    p.lineTo (2.0f, 5.0f);
    p.lineTo (-2.0f, 2.5f);
    p.closeSubPath();
    return p;
}
} // namespace

void SoundButton::paint (juce::Graphics& g)
{
    const float W = std::max ((float) getWidth() - 2.0f, 0.0f), H = std::max ((float) getHeight() - 2.0f, 0.0f);
    // A height of 30 gives H = 28 and k = 1.26, so the 10-unit speaker stands 12.6 pixels high.
    const float k = 0.045f * H;

    if (k <= 0.0f)
        return;

    const auto icon = juce::AffineTransform::scale (k).translated (W / 2.0f + 1.0f - 2.0f, H / 2.0f + 1.0f);
    const auto speaker = makeSpeaker();
    auto placed = speaker;
    placed.applyTransform (icon);

    const auto play = ThemeStore::get().getCurrentSkin().playColor;
    // Keeping 1 / 1.4 of the distance to white moves a channel of 100 to 144.
    const auto lighter = ToolbarLook::towardWhite (play, 1.0f / 1.4f);

    if (! soundOn)
    {
        const juce::Colour red (isHovered() ? ToolbarLook::kRecordRed : 0xFFDC2626u);
        g.setColour (juce::Colour (0x4C000000));
        g.fillPath (placed, juce::AffineTransform::translation (0.5f, 0.8f));
        g.setColour (red);
        g.fillPath (placed);

        juce::Path cross;
        cross.startNewSubPath (3.5f, -2.5f);
        cross.lineTo (7.0f, 2.5f);
        cross.startNewSubPath (7.0f, -2.5f);
        cross.lineTo (3.5f, 2.5f);
        cross.applyTransform (icon);
        g.strokePath (cross, juce::PathStrokeType (1.3f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Muted wins over sounding: the waves below are not reached, whatever that flag says.
        return;
    }

    g.setColour (juce::Colour (0x40000000));
    g.fillPath (placed, juce::AffineTransform::translation (0.8f, 1.0f));
    g.setColour (sounding ? play : juce::Colour (0xFF8B96A8));
    g.fillPath (placed);
    g.setColour ((sounding ? lighter : juce::Colour (0xFFA5AEBC)).withAlpha ((juce::uint8) 0x66));
    g.strokePath (placed, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Two arcs facing right around the icon point (4, 0).
    juce::Path waves;
    // JUCE measures arc angles clockwise from twelve o'clock, so half pi points right and each arc
    // spans 0.6 radians to either side of it.
    const float from = juce::MathConstants<float>::halfPi - 0.6f, to = juce::MathConstants<float>::halfPi + 0.6f;

    for (const float radius : { 2.0f, 3.8f })
        waves.addCentredArc (4.0f, 0.0f, radius, radius, 0.0f, from, to, true);

    waves.applyTransform (icon);
    g.setColour (sounding ? lighter.withAlpha ((juce::uint8) 0xD9) : juce::Colour (0x738B96A8));
    g.strokePath (waves, juce::PathStrokeType (k, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void SoundButton::mouseUp (const juce::MouseEvent& e)
{
    if (isInside (e))
        call (onClick);
}
