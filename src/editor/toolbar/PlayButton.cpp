/*
 * Paints either two pause bars or a play triangle, depending on `playing`, each over a slightly
 * offset shadow. The colours come from the current skin, with a lighter shade under the pointer. A
 * release inside calls onClick; `playing` is not changed here, so the owner must keep it up to
 * date.
 */
#include "editor/toolbar/PlayButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 kShadow = 0x4C000000;
constexpr juce::uint32 kIdleTriangle = 0xFF8B96A8;

void paintPauseBars (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    // At 33 x 33, H6 is 25, so the bars are 13 high and start at y = 10, centred on 16.5.
    const float W6 = std::max (w - 8.0f, 0.0f), H6 = std::max (h - 8.0f, 0.0f);
    const float cx = W6 / 2.0f + 4.0f;
    const float barHeight = 0.52f * H6;
    const float top = H6 / 2.0f + 4.0f - barHeight / 2.0f;

    juce::Path bars;
    // The bars span cx - 5.5 to cx - 2.5 and cx + 2.5 to cx + 5.5, leaving a gap of 5 pixels
    // whatever the button's size.
    bars.addRoundedRectangle (cx - 5.5f, top, 3.0f, barHeight, 1.0f);
    bars.addRoundedRectangle (cx + 2.5f, top, 3.0f, barHeight, 1.0f);

    g.setColour (juce::Colour (kShadow));
    g.fillPath (bars, juce::AffineTransform::translation (0.6f, 0.8f));
    g.setColour (colour);
    g.fillPath (bars);
}
} // namespace

void PlayButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto play = ThemeStore::get().getCurrentSkin().playColor;
    const auto light = ToolbarLook::towardWhite (play, 2.0f / 3.0f);

    if (playing)
    {
        paintPauseBars (g, w, h, isHovered() ? light : play);
        return;
    }

    const float W = std::max (w - 2.0f, 0.0f), H = std::max (h - 2.0f, 0.0f);
    const float cx = W / 2.0f + 1.0f, cy = H / 2.0f + 1.0f;
    const float z = 0.46f * H, t = 0.8f * z;

    juce::Path triangle;
    // The base lies 0.35 t left of the centre and the tip 0.65 t right, which puts the centroid
    // within 0.02 t of the middle, so the triangle looks centred.
    triangle.addTriangle (cx - 0.35f * t, cy - z / 2.0f, cx - 0.35f * t, cy + z / 2.0f, cx + 0.65f * t, cy);

    g.setColour (juce::Colour (kShadow));
    g.fillPath (triangle, juce::AffineTransform::translation (0.6f, 0.8f));

    const auto fill = isHovered() ? light.withAlpha ((juce::uint8) 0xE6) : juce::Colour (kIdleTriangle);
    g.setColour (fill);
    g.fillPath (triangle);

    // Under the pointer the edge derives from the plain play colour, not the lightened fill; at
    // rest it derives from the grey fill.
    const auto edgeSource = isHovered() ? play : fill;
    g.setColour (ToolbarLook::scaleChannels (edgeSource, 1.0f / 1.4f).withAlpha ((juce::uint8) 0x66));
    g.strokePath (triangle, juce::PathStrokeType (0.7f, juce::PathStrokeType::mitered));
}

void PlayButton::mouseUp (const juce::MouseEvent& e)
{
    // A press that is dragged off the button and released outside does nothing.
    if (isInside (e))
        call (onClick);
}
