/*
 * Paints a text button in a glowing or a dark style and reports clicks through onClick. The
 * setters store a value and repaint, while hover and press state is not stored but asked of JUCE
 * at paint time. paintButton() takes that state as arguments, so a given look can be drawn without
 * a real mouse.
 */
#include "ui/foundation/GlowButton.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr float kCorner = 2.5f;
constexpr float kFontSize = 12.5f;
constexpr float kOutlineThickness = 0.8f;
} // namespace

GlowButton::GlowButton()
{
    // Needed because no mouse handler here calls repaint(); without it the hover and pressed looks
    // would not appear or go away on time.
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void GlowButton::setText (const juce::String& newText)   { text = newText; repaint(); }
void GlowButton::setGlowColour (juce::Colour newColour)  { glowColour = newColour; repaint(); }
void GlowButton::setMode (int newMode)                   { mode = newMode; repaint(); }
void GlowButton::setLit (bool shouldBeLit)               { lit = shouldBeLit; repaint(); }

void GlowButton::paint (juce::Graphics& g)
{
    paintButton (g, isMouseOver(), isMouseButtonDown());
}

void GlowButton::paintButton (juce::Graphics& g, bool hovered, bool pressed) const
{
    // One pixel less than the component, with the body starting at 0.5, so the outline stays
    // inside: a width of 100 gives a body from 0.5 to 99.5. Clamped at 0 for a button without a
    // size.
    const float w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const float h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    const auto textArea = getLocalBounds();

    if (pressed || lit)
    {
        // Pressed wins over lit. A lit button shows its pure glow colour at the top when hovered
        // and is slightly darker at rest. darker() divides the channels by 1 plus the amount, so a
        // pressed button has 80% of the colour at the top (1 / 1.25) and about 65% at the bottom
        // (1 / 1.55).
        const float d = pressed ? 0.25f : (hovered ? 0.0f : 0.1f);
        g.setGradientFill (juce::ColourGradient::vertical (glowColour.darker (d), body.getY(),
                                                           glowColour.darker (d + 0.3f), body.getBottom()));
        g.fillRoundedRectangle (body, kCorner);

        g.setColour (juce::Colour (0x2effffff));
        g.fillRect (juce::Rectangle<float> (3.0f, 0.5f, w - 5.0f, 1.2f));

        g.setColour (glowColour.darker (0.5f));
        g.drawRoundedRectangle (body, kCorner, kOutlineThickness);

        g.setFont (VoiceStyle::juraSemiBold (kFontSize));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        // A translucent black copy one pixel lower acts as a shadow; it must come before the white
        // text, which covers it.
        g.drawText (text, textArea.translated (0, 1), juce::Justification::centred, true);
        g.setColour (juce::Colours::white);
        g.drawText (text, textArea, juce::Justification::centred, true);
        // The glowing look is complete here; going on would paint the dark body over it.
        return;
    }

    g.setGradientFill (hovered
                           ? juce::ColourGradient::vertical (juce::Colour (0xe00c1220), body.getY(),
                                                             juce::Colour (0xf0060c18), body.getBottom())
                           : juce::ColourGradient::vertical (juce::Colour (0xe0080c14), body.getY(),
                                                             juce::Colour (0xf0040810), body.getBottom()));
    g.fillRoundedRectangle (body, kCorner);

    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (juce::Rectangle<float> (3.0f, 0.5f, w - 5.0f, 1.0f));

    // When hovered, the dark style hints at the glow colour through its outline, at about 75%
    // opacity.
    g.setColour (hovered ? glowColour.withAlpha ((juce::uint8) 0xbf) : juce::Colour (0xff475569));
    g.drawRoundedRectangle (body, kCorner, kOutlineThickness);

    g.setFont (VoiceStyle::juraMedium (kFontSize));
    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xffcbd5e1));
    g.drawText (text, textArea, juce::Justification::centred, true);
}

void GlowButton::pointerReleased (juce::Point<float> position)
{
    // JUCE sends the release to the component that was pressed even if the mouse has left it, so
    // this test lets a user drag off the button to cancel. The right and bottom edges are
    // excluded: at width 100, x = 99.9 clicks and x = 100 does not.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f
                        && position.x < (float) getWidth() && position.y < (float) getHeight();

    // isEnabled() is false also when an ancestor is disabled.
    if (isEnabled() && inside && onClick)
        onClick();
}

void GlowButton::mouseUp (const juce::MouseEvent& e)
{
    pointerReleased (e.position);
}
