/*
 * Paints a square icon on the toolbar panel and swaps icon and tooltip according to on(), which
 * asks the owner's callback each time. The only state kept here is the hover flag, set and cleared
 * by the enter and exit events.
 */
#include "editor/toolbar/FullscreenButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kIconHovered { 0xFFE0E8F0 };
const juce::Colour kIconIdle { 0xFFD0D8E0 };
constexpr float kIconStrokeUnits = 2.0f;
} // namespace

void FullscreenButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    ToolbarLook::paintPanel (g, w, h, hovered);

    const float c = juce::jmax (w - 1.0f, 0.0f), d = juce::jmax (h - 1.0f, 0.0f);
    // For 31 x 29 pixels, c = 30 and d = 28, so the side is 15.12, centred on (15.5, 14.5).
    const float side = juce::jmin (c, d) * 0.54f;
    const auto square = juce::Rectangle<float> (side, side).withCentre ({ c / 2.0f + 0.5f, d / 2.0f + 0.5f });
    VoiceStyle::drawIcon (g, on() ? kExitIcon : kEnterIcon, square, hovered ? kIconHovered : kIconIdle, kIconStrokeUnits);
}

void FullscreenButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    setTooltip (on() ? kExitTooltip : kEnterTooltip);
    repaint();
}

void FullscreenButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FullscreenButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
