/*
 * Builds the shared panel, the icon strokes and the two halves of the segmented pair out of small
 * steps. A caller makes an outline once and passes it to the fill and the border, so both follow
 * the same edge. The order of painting matters: the fill goes down first, then the sheen, then the
 * border over both. Icons go through one transform from the 24-unit box to pixels, and the
 * half-icon variant only adds a clip around the full one.
 */
#include "editor/toolbar/ToolbarLook.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace ToolbarLook
{
namespace
{
constexpr float kCornerRadius = 4.0f;
constexpr float kCornerCut = 7.0f;

// Drops the fraction first and limits afterwards: 254.9 becomes 254, 300 becomes 255 and a
// negative value 0.
juce::uint8 truncatedChannel (float value) noexcept
{
    return static_cast<juce::uint8> (std::clamp (static_cast<int> (value), 0, 255));
}
} // namespace

// The half-pixel inset puts the edge on pixel centres, so a one-pixel border covers whole pixels
// instead of blurring over two. Sizes below 1 collapse to an empty rectangle rather than a
// negative one.
juce::Path panelOutline (float w, float h)
{
    return VoiceStyle::makeCutCornerPath ({ 0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) },
                                         kCornerRadius, kCornerCut);
}

void fillPanel (juce::Graphics& g, const juce::Path& outline, float h, juce::Colour top, juce::Colour bottom)
{
    // Both gradient points have x = 0, which makes the blend purely vertical; h must be the height
    // the outline was built for, or the colours end short of its edge or beyond it.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.5f, bottom, 0.0f, h - 0.5f, false));
    g.fillPath (outline);
}

void paintPanelSheen (juce::Graphics& g, float w, float widthLess)
{
    g.setColour (juce::Colour (kPanelSheen));
    g.fillRect (juce::Rectangle<float> (4.5f, 0.5f, w - widthLess, 1.0f));
}

void strokePanelBorder (juce::Graphics& g, const juce::Path& outline, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void paintPanel (juce::Graphics& g, float w, float h, bool hovered, juce::Colour border, float borderWidth,
                 float sheenTrim)
{
    const auto outline = panelOutline (w, h);
    fillPanel (g, outline, h, juce::Colour (hovered ? kPanelTopHot : kPanelTop), juce::Colour (kPanelBottom));
    paintPanelSheen (g, w, sheenTrim);
    strokePanelBorder (g, outline, border, borderWidth);
}

//==================================================================================================
juce::Colour scaleChannels (juce::Colour c, float factor) noexcept
{
    return juce::Colour (truncatedChannel ((float) c.getRed() * factor), truncatedChannel ((float) c.getGreen() * factor),
                         truncatedChannel ((float) c.getBlue() * factor), c.getAlpha());
}

juce::Colour towardWhite (juce::Colour c, float keep) noexcept
{
    // Scales the distance to white, so a keep of 1 leaves the colour alone and 0 gives white; with
    // 0.5 a channel of 100 becomes 177.
    const auto move = [keep] (juce::uint8 channel) { return truncatedChannel (255.0f - (255.0f - (float) channel) * keep); };
    return juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue()), c.getAlpha());
}

//==================================================================================================
juce::AffineTransform iconTransform (juce::Rectangle<float> target, float size)
{
    // The scale applies first, then the shift. For size 12 and a target centred on (50, 20), the
    // design centre (12, 12) goes to (6, 6) and then by (44, 14) to (50, 20).
    return juce::AffineTransform::scale (size / 24.0f)
        .translated (target.getCentreX() - size / 2.0f, target.getCentreY() - size / 2.0f);
}

void strokeIconInRect (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> target, float size,
                       juce::Colour colour)
{
    if (size <= 0.0f)
        return;

    auto placed = icon;
    placed.applyTransform (iconTransform (target, size));
    g.setColour (colour);
    g.strokePath (placed, juce::PathStrokeType (size / 12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void strokeIconHalfInRect (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> target, float size,
                           juce::Colour colour, bool leftHalf)
{
    const float half = target.getWidth() / 2.0f;
    // For a target at 0 with width 31 the split is at 15.5, so the clips cover 0 to 16 and 15 to
    // 31. Both halves then paint pixel column 15.
    const auto clip = (leftHalf ? target.withWidth (half) : target.withTrimmedLeft (half)).getSmallestIntegerContainer();

    // Restores the clip when the function returns; otherwise the caller's later drawing would stay
    // confined to this half.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    strokeIconInRect (g, icon, target, size, colour);
}

//==================================================================================================
juce::Path pairShape (float w, float h, bool leftHalf)
{
    // Corners on the seam side stay square so that the halves join flush; the outer side carries
    // one rounded and one cut corner.
    juce::Path p;

    if (leftHalf)
    {
        p.startNewSubPath (4.5f, 0.5f);
        p.lineTo (w - 0.5f, 0.5f);
        p.lineTo (w - 0.5f, h - 0.5f);
        p.lineTo (7.5f, h - 0.5f);
        p.lineTo (0.5f, h - 7.5f);
        p.lineTo (0.5f, 4.5f);
        p.quadraticTo (0.5f, 0.5f, 4.5f, 0.5f);
    }
    else
    {
        p.startNewSubPath (0.5f, 0.5f);
        p.lineTo (w - 7.5f, 0.5f);
        p.lineTo (w - 0.5f, 7.5f);
        p.lineTo (w - 0.5f, h - 4.5f);
        p.quadraticTo (w - 0.5f, h - 0.5f, w - 4.5f, h - 0.5f);
        p.lineTo (0.5f, h - 0.5f);
    }

    p.closeSubPath();
    return p;
}

void paintPairHalf (juce::Graphics& g, float w, float h, bool leftHalf, bool lit, bool hovered, juce::Colour accent)
{
    const auto shape = pairShape (w, h, leftHalf);

    // The shadow is the same shape two pixels lower, laid down before the fill.
    g.setColour (juce::Colour (0x20000000));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 2.0f));

    juce::Colour top, bottom, border, sheen;
    float sheenHeight, sheenWidth;
    const float sheenX = leftHalf ? 4.5f : 0.5f;

    if (lit)
    {
        // An accent channel of 100 gives 90 at the top, 71 at the bottom and 66 in the border.
        top = scaleChannels (accent, 1.0f / 1.1f);
        bottom = scaleChannels (accent, 1.0f / 1.4f);
        border = scaleChannels (accent, 1.0f / 1.5f);
        sheen = juce::Colours::white.withAlpha (0.18f);
        sheenHeight = 1.5f;
        sheenWidth = w - 5.0f;
    }
    else
    {
        top = juce::Colour (hovered ? 0xE8101722 : kPanelTop);
        bottom = juce::Colour (hovered ? 0xF0060D18 : kPanelBottom);
        border = juce::Colour (kPanelBorder);
        sheen = juce::Colour (kPanelSheen);
        sheenHeight = 1.0f;
        // Unlit, the left sheen ends at w - 0.5 on the seam and the right one at w - 7.5, where
        // the cut corner begins.
        sheenWidth = leftHalf ? w - 5.0f : w - 8.0f;
    }

    fillPanel (g, shape, h, top, bottom);
    g.setColour (sheen);
    g.fillRect (juce::Rectangle<float> (sheenX, 0.5f, sheenWidth, sheenHeight));
    strokePanelBorder (g, shape, border, 0.8f);

    // Where the halves meet, a dark seam.
    if (h > 5.0f)
    {
        g.setColour (juce::Colour (0x80000000));
        // The seam takes the left half's last pixel column, 39 for a width of 40, or the right
        // half's first.
        const float x = leftHalf ? std::floor (w - 0.5f) : 0.0f;
        g.fillRect (juce::Rectangle<float> (x, 2.5f, 1.0f, h - 5.0f));
    }
}
} // namespace ToolbarLook
