/*
 * Draws the gear over the shared panel and runs the callback on the press. The hover state that
 * paint reads is this class's own flag, kept by the enter and exit handlers here in place of the
 * base class's.
 */
#include "editor/toolbar/SettingsButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "hosting/scan/SvgArcPath.h"

namespace
{
const juce::Colour kGearHovered { 0xFFE0E8F0 };
const juce::Colour kGearIdle { 0xFFD0D8E0 };
constexpr float kDesignBox = 24.0f;
} // namespace

void SettingsButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    ToolbarLook::paintPanel (g, w, h, hovered);

    // The 24-unit design box, scaled to 58 % of the button and centred in it.
    const float c = juce::jmax (w - 1.0f, 0.0f), d = juce::jmax (h - 1.0f, 0.0f);
    // The shorter side decides: a 31 x 31 button gives 30 x 0.58 / 24 = 0.725 pixels per design
    // unit. The stroke width uses the same factor, so the line thickens with the gear.
    const float u = juce::jmin (c, d) * 0.58f / kDesignBox;
    auto gear = makeGearIconPath();
    gear.applyTransform (juce::AffineTransform::scale (u).translated (c / 2.0f + 0.5f - 12.0f * u,
                                                                      d / 2.0f + 0.5f - 12.0f * u));

    g.setColour (hovered ? kGearHovered : kGearIdle);
    g.strokePath (gear, juce::PathStrokeType (1.5f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SettingsButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SettingsButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SettingsButton::mouseDown (const juce::MouseEvent&)
{
    repaint();

    // The press handler calls back directly, so an empty callback has to be checked here.
    if (onClick)
        onClick();
}

void SettingsButton::mouseUp (const juce::MouseEvent&)
{
    repaint();
}
