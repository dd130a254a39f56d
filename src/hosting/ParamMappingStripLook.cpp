/*
 * Paints the strip's background, the loaded synth's name and the glow of a running Learn, and
 * gives the parameter box its glass look. Painting only reads the strip's state, so a changed
 * name, flag or glow phase shows at the next repaint. The strip draws the glow itself, around the
 * Learn button's bounds, because a component's own drawing is normally clipped to its bounds.
 */
#include "hosting/ParamMappingStrip.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
int rnd (float x) { return juce::roundToInt (x); }

/** A rectangle whose negative sides are clamped to nothing. */
juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
{
    // Insets can exceed a squeezed control: a box 0 wide, inset by half a pixel on both sides,
    // asks for 0 - 1 = -1 and gets 0 here.
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

// Colour::withAlpha reads a byte as 0..255 but a float as 0..1, so the type returned here picks
// the overload.
juce::uint8 alphaByte (float alpha)
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
}

const juce::Colour kGlowColour (0xff22c55e);
const juce::Colour kComboText (VoiceStyleLnF::MenuLnF::kItemText);
const juce::Colour kComboInactiveText (VoiceStyleLnF::MenuLnF::kInactiveText);
} // namespace

//==================================================================================================
void ParamMappingStrip::paint (juce::Graphics& g)
{
    const float s = VoiceStyle::uiScale();
    const auto& theme = ThemeStore::get();
    g.fillAll (theme.getShadeColour());
    g.setColour (theme.getBorderColour());
    g.fillRect (0, 0, getWidth(), 1);

    if (synthName.isNotEmpty())
    {
        const int pad = rnd (6.0f * s);
        const int gap = rnd (4.0f * s);
        const auto font = VoiceStyle::juraSemiBold (15.0f);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        // The layout places the guide button at pad + synthNameWidth + gap, so margin, font and
        // width must stay in step with what it is given. The cast drops a fraction; the extra 10
        // units keep that from shortening the name to an ellipsis.
        g.drawText (synthName, pad, gap, (int) (font.getStringWidthFloat (synthName) + 10.0f * s),
                    juce::jmax (0, getHeight() - 2 * gap), juce::Justification::centredLeft, true);
    }

    if (learning)
    {
        // The Learn button breathes while it waits for a knob.
        const float e = std::sin (glowPhase) * 0.25f + 0.3f;
        // The phase is in radians, so e swings from 0.05 to 0.55: an inner alpha of 13 to 140,
        // never fully dark.
        const auto b = learnButton.getBounds().toFloat();
        g.setColour (kGlowColour.withAlpha (alphaByte (e)));
        g.drawRoundedRectangle (clampedRect (b.getX() - 3.0f * s, b.getY() - 3.0f * s, b.getWidth() + 6.0f * s,
                                             b.getHeight() + 6.0f * s),
                                6.0f * s, 2.5f * s);
        g.setColour (kGlowColour.withAlpha (alphaByte (e * 0.4f)));
        g.drawRoundedRectangle (clampedRect (b.getX() - 6.0f * s, b.getY() - 6.0f * s, b.getWidth() + 12.0f * s,
                                             b.getHeight() + 12.0f * s),
                                8.0f * s, 1.5f * s);
    }
}

//==================================================================================================
void ParamMappingStrip::GlassComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                                    juce::ComboBox& box)
{
    const float s = VoiceStyle::uiScale();
    const float w = (float) width;
    const float h = (float) height;
    // Passing true counts the child label too; without it, pointing at the box's text would not
    // light the box.
    const bool over = box.isMouseOver (true);
    // Inset by half a pixel, the 0.8 wide outline covers 0.1 to 0.9 of the edge pixel and is not
    // clipped.
    const auto outline = VoiceStyle::makeCutCornerPath (clampedRect (0.5f, 0.5f, w - 1.0f, h - 1.0f), 4.0f, 7.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (over ? 0xe8101820 : 0xe0080c14), 0.5f,
                                                       juce::Colour (0xf0040810), (h - 1.0f) + 0.5f));
    g.fillPath (outline);

    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (juce::Rectangle<float> (4.0f * s + 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f - 9.0f * s), 1.0f));

    // An open list wins over hover, so the accent stays while the pointer moves.
    if (box.isPopupActive())
        g.setColour (ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0xcc));
    else
        g.setColour (juce::Colour (over ? 0xff64748b : 0xff475569));

    g.strokePath (outline, juce::PathStrokeType (0.8f));

    const float ax = w - 11.0f * s;
    const float ay = h / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (ax - 3.2f * s, ay - 1.76f * s);
    arrow.lineTo (ax, ay + 1.92f * s);
    arrow.lineTo (ax + 3.2f * s, ay - 1.76f * s);
    g.setColour (over ? kComboText : kComboInactiveText);
    g.strokePath (arrow, juce::PathStrokeType (1.3f * s));
}

juce::Font ParamMappingStrip::GlassComboLF::getComboBoxFont (juce::ComboBox&)
{
    return VoiceStyle::juraMedium (11.5f);
}

void ParamMappingStrip::GlassComboLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const float s = VoiceStyle::uiScale();
    // The text ends about 16 units before the right edge and the arrow starts 14.2 before it: in a
    // box 180 wide at scale 1, text spans 8 to 164 and the arrow 165.8 to 172.2. Widening one
    // means moving the other.
    label.setBounds (rnd (8.0f * s), 0, box.getWidth() - rnd (24.0f * s), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, kComboText);
}

int ParamMappingStrip::GlassComboLF::getPopupMenuBorderSize()
{
    return rnd (4.0f * VoiceStyle::uiScale());
}
