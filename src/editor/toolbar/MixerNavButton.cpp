/*
 * Paints three fader symbols on the toolbar panel, coloured by whether the owner's isOn() reports
 * the panel as shown and by hover. The state is asked for on each paint and not stored, so a
 * change made elsewhere appears at the next repaint. Clicks go out through onClick on release.
 */
#include "editor/toolbar/MixerNavButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"

namespace
{
constexpr float kOnBorderWidth = 1.2f;
constexpr juce::uint8 kOnBorderAlpha = 0xCC;
constexpr juce::uint8 kTrackAlpha = 0x73;
const juce::Colour kNavIconHovered { 0xFF94A3B8 };
const juce::Colour kNavIconIdle { 0xFF64748B };
/** Where each fader's knob sits along its track, in track lengths from the centre. */
constexpr float kKnobOffsets[] { 0.3f, -0.18f, 0.1f };
} // namespace

void MixerNavButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = isOn && isOn();
    const auto accent = ThemeStore::get().getAccent();

    if (on)
        ToolbarLook::paintPanel (g, w, h, hovered, accent.withAlpha (kOnBorderAlpha), kOnBorderWidth);
    else
        ToolbarLook::paintPanel (g, w, h, hovered);

    const auto icon = on ? accent : (hovered ? kNavIconHovered : kNavIconIdle);
    const float c = juce::jmax (w - 1.0f, 0.0f), d = juce::jmax (h - 1.0f, 0.0f);
    // At 51 x 51, c = d = 50 and t = 26, so the faders stand 10.92 pixels apart.
    const float t = juce::jmin (c, d) * 0.52f;
    const float X = c / 2.0f + 0.5f, Y = d / 2.0f + 0.5f;

    for (int i = 0; i < 3; ++i)
    {
        const float x = X + (float) (i - 1) * 0.42f * t;
        g.setColour (icon.withAlpha (kTrackAlpha));
        g.drawLine (x, Y - t / 2.0f, x, Y + t / 2.0f, 1.4f);
        g.setColour (icon);
        // Positive offsets lie below the centre, since y grows downwards: with t = 26 the first
        // knob sits 7.8 pixels down. Subtracting 3.4 and 2 centres the knob on its point.
        g.fillRoundedRectangle (x - 3.4f, Y + kKnobOffsets[i] * t - 2.0f, 6.8f, 4.0f, 1.6f);
    }
}

void MixerNavButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void MixerNavButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void MixerNavButton::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // JUCE sends the release to the component that was pressed even if the pointer has left it, so
    // dragging off cancels the click. The far edges are exclusive: at width 30, x = 29 counts and
    // 30 does not.
    if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && onClick)
        onClick();
}
