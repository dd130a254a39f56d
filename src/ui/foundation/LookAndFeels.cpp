/*
 * Paints toggles, buttons, tick boxes, combo boxes, popup menus, tooltips and a slider in the form
 * of JUCE look-and-feel methods. Sizes come from the component or the UI scale, fonts and cards
 * from VoiceStyle, and the accent from ThemeStore at paint time, except for the modal button,
 * which is given its own accent on construction. Tooltips take two passes: getTooltipBounds
 * measures the text and places the box, then drawTooltip walks the same lines again and paints
 * them. Both passes classify, skip, wrap and space the lines by the same rules, so a change to one
 * has to be made in the other.
 */
#include "ui/foundation/LookAndFeels.h"

#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kPaleText { 0xffcbd5e1 };
const juce::Colour kDimGlyph { 0xff555568 };

// Rounds to the nearest whole pixel, so a sum of scaled parts can differ by a pixel from the
// scaled sum.
int scaled (float pixels, float s)
{
    return juce::roundToInt (pixels * s);
}

/** Red, green and blue multiplied by a factor and truncated; alpha kept. */
juce::Colour scaleRgb (juce::Colour c, float factor)
{
    // The factor has to stay within 0..1, because the products are cast to uint8 without a clamp:
    // 255 at 0.8 becomes 204.
    return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                         (juce::uint8) (c.getBlue() * factor), c.getAlpha());
}

// Only the size is clamped; the position passes through. A button 1 px wide less a 2 px inset
// gives width 0 instead of -1.
juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}
} // namespace

//==============================================================================
void VoiceStyleLnF::LinkLnF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                bool highlighted, bool /*down*/)
{
    juce::Colour colour;

    // On is shown by hue, off by opacity: about 85 % under the mouse and 45 % otherwise. The uint8
    // cast selects the withAlpha overload that counts 0..255 rather than the float one that counts
    // 0..1.
    if (button.getToggleState())
        colour = juce::Colour (highlighted ? 0xff4ed07e : 0xff22c55e);
    else
        colour = juce::Colour (0xff94a3b8).withAlpha ((juce::uint8) (highlighted ? 0xd9 : 0x73));

    VoiceStyle::drawCurveGlyph (g, nonNegative (1.0f, 1.0f, (float) button.getWidth() - 2.0f,
                                    (float) button.getHeight() - 2.0f), colour);
}

//==============================================================================
VoiceStyleLnF::AudioSetupLnF& VoiceStyleLnF::AudioSetupLnF::getShared()
{
    // Built on the first call and kept until the program exits, so every caller shares one object
    // and none of them owns it.
    static AudioSetupLnF instance;
    return instance;
}

void VoiceStyleLnF::AudioSetupLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    // Pressed buttons sink half a pixel; the transparent outline lets the card use the accent.
    VoiceStyle::drawCard (g, button.getLocalBounds().toFloat().translated (0.0f, down ? 0.5f : 0.0f),
              down, highlighted, juce::Colours::transparentBlack);
}

juce::Font VoiceStyleLnF::AudioSetupLnF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The kit scales by the UI scale again, so the size is taken back to 100 % first.
    return VoiceStyle::juraSemiBold (juce::jlimit (10.0f, 12.5f, (float) buttonHeight * 0.44f / VoiceStyle::uiScale()));
}

void VoiceStyleLnF::AudioSetupLnF::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                 bool ticked, bool isEnabled, bool highlighted, bool /*down*/)
{
    const auto card = nonNegative (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f);
    // A disabled box does not react to the mouse, though its tick is still drawn below, in grey.
    VoiceStyle::drawCard (g, card, ticked, highlighted && isEnabled, juce::Colours::transparentBlack);

    if (! ticked)
        return;

    // The inset comes from the width but is applied to all four sides: a 16 px box has a 14 px
    // card, 3.78 px are taken off each side, and 6.44 px remain for the tick.
    const auto inner = card.reduced (0.27f * card.getWidth());
    juce::Path tick;
    tick.startNewSubPath (inner.getX(), inner.getY() + inner.getHeight() / 2.0f);
    tick.lineTo (inner.getX() + 0.44f * inner.getWidth(), inner.getBottom());
    tick.lineTo (inner.getRight(), inner.getY());

    g.setColour (isEnabled ? ThemeStore::get().getAccent() : kDimGlyph);
    // The stroke follows the box width but stays at 1.4 px or more: 16 px gives 1.76, and boxes
    // under about 12.7 px get the minimum.
    g.strokePath (tick, juce::PathStrokeType (juce::jmax (0.11f * w, 1.4f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void VoiceStyleLnF::AudioSetupLnF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0f0f14), 0.0f,
                                                       juce::Colour (0xff0a0a10), (float) height));
    g.fillRect (0, 0, width, height);
    // The border is drawn after the fill, which covers the whole area and would otherwise hide it.
    g.setColour (juce::Colour (0xff252530));
    g.drawRect (0, 0, width, height, 1);
}

void VoiceStyleLnF::AudioSetupLnF::drawComboBox (juce::Graphics& g, int width, int height, bool /*isButtonDown*/,
                                  int, int, int, int, juce::ComboBox& box)
{
    // Passing true counts child components too. The text label covers much of the box, so without
    // it the hover look would vanish while the mouse is over the text.
    const bool mouseOver = box.isMouseOver (true);
    VoiceStyle::drawCard (g, { 0.0f, 0.0f, (float) width, (float) height }, box.isPopupActive(), mouseOver,
              juce::Colours::transparentBlack);

    // One unit is 1 px up to a height of 24 and grows from there, so a 36 px box uses 1.5.
    // positionComboBoxText derives the same unit to keep the text clear of the chevron; change
    // both together.
    const float u = juce::jmax (1.0f, (float) height / 24.0f);
    const float cx = (float) width - 11.0f * u;
    const float cy = (float) height / 2.0f;
    const float a = 3.2f * u;

    juce::Path chevron;
    chevron.startNewSubPath (cx - a, cy - 0.55f * a);
    chevron.lineTo (cx, cy + 0.6f * a);
    chevron.lineTo (cx + a, cy - 0.55f * a);

    g.setColour (mouseOver ? kPaleText : kDimGlyph);
    g.strokePath (chevron, juce::PathStrokeType (1.3f * u, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
}

juce::Font VoiceStyleLnF::AudioSetupLnF::getComboBoxFont (juce::ComboBox& box)
{
    // The limits apply before the UI scale is put back: at 100 % a 24 px box gets size 12, and an
    // 18 px box gets 10 instead of 9.
    return VoiceStyle::juraMedium (juce::jlimit (10.0f, 12.0f, (float) box.getHeight() * 0.5f / VoiceStyle::uiScale()));
}

void VoiceStyleLnF::AudioSetupLnF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const float u = juce::jmax (1.0f, (float) box.getHeight() / 24.0f);
    // Leaves 16 units free on the right for the chevron. In a box 100 px wide and 24 px high the
    // label spans 8 to 84, and the chevron starts at about 85.8.
    label.setBounds (juce::roundToInt (8.0f * u), 0, box.getWidth() - juce::roundToInt (24.0f * u),
                     box.getHeight());
    label.setFont (getComboBoxFont (box));
    // A colour set on the label itself takes precedence over the one its look and feel would
    // supply.
    label.setColour (juce::Label::textColourId, kPaleText);
}

juce::Font VoiceStyleLnF::AudioSetupLnF::getLabelFont (juce::Label& label)
{
    // Derived from the label's height, whatever font was set on the label: 18 px at 100 % gives
    // 11.16.
    return VoiceStyle::juraMedium (juce::jlimit (10.0f, 12.5f, (float) label.getHeight() * 0.62f / VoiceStyle::uiScale()));
}

//==============================================================================
VoiceStyleLnF::ModalBtnLF::ModalBtnLF (juce::Colour accent, bool shouldUseAccent)
    : accentColour (accent), useAccent (shouldUseAccent), fontSize (11.0f)
{
}

void VoiceStyleLnF::ModalBtnLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    // The half-pixel inset puts the thin outline on pixel centres. A pressed button moves down by
    // one whole pixel.
    const auto r = nonNegative (0.5f, down ? 1.5f : 0.5f, (float) button.getWidth() - 1.0f,
                                (float) button.getHeight() - 1.0f);
    const auto outline = VoiceStyle::makeCutCornerPath (r, 4.0f, 7.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (highlighted ? 0xe8101820 : 0xe0080c14),
                                                       r.getY(), juce::Colour (0xf0040810), r.getBottom()));
    g.fillPath (outline);

    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (juce::Rectangle<float> (4.5f, r.getY(), r.getWidth() - 9.0f, 1.0f));

    if (useAccent && highlighted)
    {
        // The tint, about 18 % opaque, goes over the fill but under the outline, so the outline
        // keeps its full colour.
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x2e));
        g.fillPath (outline);
    }

    if (useAccent)
        g.setColour (accentColour.withAlpha (highlighted ? 1.0f : 0.62f));
    else
        g.setColour (juce::Colour (highlighted ? 0xff64748b : 0xff475569));

    g.strokePath (outline, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // isEnabled() is false also when an ancestor is disabled.
    if (! button.isEnabled())
    {
        // Drawn last so that it dims the fill, the tint and the outline together. The text is
        // painted after the background and is not covered by it; drawButtonText fades it
        // separately.
        g.setColour (juce::Colour (0x700a0a10));
        g.fillPath (outline);
    }
}

void VoiceStyleLnF::ModalBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool /*down*/)
{
    juce::Colour colour;

    if (useAccent)
        colour = accentColour.withAlpha (highlighted ? 1.0f : 0.8f);
    else
        colour = juce::Colour (highlighted ? 0xffe2e8f0 : 0xffd0d8e0);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.45f);

    g.setColour (colour);
    g.setFont (VoiceStyle::juraBold (fontSize));
    // Text moves by the same single pixel as the pressed outline, and is shortened with an
    // ellipsis when it does not fit.
    g.drawText (button.getButtonText(),
                juce::Rectangle<int> (0, button.isMouseButtonDown() ? 1 : 0, button.getWidth(), button.getHeight()),
                juce::Justification::centred, true);
}

//==============================================================================
namespace
{
const juce::Colour kTipHeadingName = VoiceStyleLnF::TipLnF::labelNameColour;
const juce::Colour kTipHeadingText = VoiceStyleLnF::TipLnF::labelTextColour;
const juce::Colour kTipText = VoiceStyleLnF::TipLnF::tipTextColour;
const juce::Colour kTipRule { 0xff262630 };

// A colon further into the line than this belongs to a sentence, not to a heading's name.
constexpr int kMaxHeadingColonIndex = 13;

// Has to name the same fonts as layoutTooltipText: getTooltipWidth measures with these, and a
// mismatch would make lines wrap that were measured to fit.
juce::Font lineFont (VoiceStyleLnF::TipLnF::LineKind kind)
{
    return kind == VoiceStyleLnF::TipLnF::LineKind::title ? VoiceStyle::juraSemiBold (12.0f) : VoiceStyle::juraMedium (11.0f);
}

int laidOutHeight (const juce::String& line, VoiceStyleLnF::TipLnF::LineKind kind, float width)
{
    juce::TextLayout layout;
    layout.createLayout (VoiceStyleLnF::TipLnF::layoutTooltipText (line, kind), width);
    // Rounded up so that a fractional last pixel row is not lost; drawTooltip rounds the same way.
    return (int) std::ceil (layout.getHeight());
}
} // namespace

VoiceStyleLnF::TipLnF::LineKind VoiceStyleLnF::TipLnF::classifyLine (const juce::String& line)
{
    // Tested first because the colon of "TIP:" is at index 3 and would otherwise pass as a
    // heading. The test is case-sensitive.
    if (line.startsWith ("TIP:"))
        return LineKind::tip;

    const int colon = line.indexOfChar (':');

    // "Drag: move" has its colon at 4 and is a heading; with the colon at 14 or later the line is
    // a title. So is "TIP 2: text", which the last condition keeps out.
    if (colon >= 0 && colon <= kMaxHeadingColonIndex && ! line.startsWith ("TIP"))
        return LineKind::heading;

    return LineKind::title;
}

juce::AttributedString VoiceStyleLnF::TipLnF::layoutTooltipText (const juce::String& line, LineKind kind)
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);

    const int colon = line.indexOfChar (':');

    switch (kind)
    {
        case LineKind::heading:
            // The name keeps its colon, and the trim below leaves exactly one space after it
            // however the source text was spaced.
            text.append (line.substring (0, colon + 1) + " ", VoiceStyle::juraMedium (11.0f), kTipHeadingName);
            text.append (line.substring (colon + 1).trim(), VoiceStyle::juraMedium (11.0f), kTipHeadingText);
            break;

        case LineKind::tip:
            // Drops the "TIP:" prefix; the rule above the line and the colour mark it as a tip
            // instead.
            text.append (line.substring (colon + 1).trim(), VoiceStyle::juraMedium (11.0f), kTipText);
            break;

        case LineKind::title:
            text.append (line, VoiceStyle::juraSemiBold (12.0f), juce::Colours::white);
            break;
    }

    return text;
}

int VoiceStyleLnF::TipLnF::getTextWidth (int tooltipWidth)
{
    // Takes off the left and right padding and 2 px of slack: at 100 % a 200 px tooltip leaves 178
    // px for text.
    return tooltipWidth - 2 * scaled (10.0f, VoiceStyle::uiScale()) - 2;
}

int VoiceStyleLnF::TipLnF::getTooltipWidth (const juce::String& text, int parentWidth)
{
    const float s = VoiceStyle::uiScale();
    int widest = 0;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // Measures the raw line, so a tip counts its prefix although that is not drawn. Only the
        // padding goes through scaled(), since the fonts already carry the UI scale.
        const int lineWidth = scaled (22.0f, s)
                              + juce::roundToInt (lineFont (classifyLine (line)).getStringWidthFloat (line));
        widest = juce::jmax (widest, lineWidth);
    }

    const int minWidth = scaled (170.0f, s);
    const int maxWidth = scaled (340.0f, s);

    if (widest < minWidth)
        return minWidth;

    // The parent's width less 20 px can lower the upper limit, but not below the minimum. At 100
    // %, text needing 400 px in a 300 px parent gets 280; in a 150 px parent it gets 170.
    return juce::jmin (widest, juce::jmax (minWidth, juce::jmin (maxWidth, parentWidth - 20)));
}

int VoiceStyleLnF::TipLnF::getTooltipHeight (const juce::String& text, int tooltipWidth)
{
    const float s = VoiceStyle::uiScale();
    const int pad = scaled (8.0f, s);
    const int ruleGap = scaled (3.0f, s);
    // The floor of 40 px also appears in drawTooltip, so that both wrap lines at the same width.
    const float layoutWidth = (float) juce::jmax (40, getTextWidth (tooltipWidth));

    // Example at 100 %, with pad 8 and ruleGap 3: a 14 px title and a 13 px tip give 16 + 17 + 27
    // = 60. In drawTooltip y then runs 8, 25, 31, 52, which leaves the 8 px bottom padding.
    int height = 2 * pad;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // A blank line would otherwise be classed as a title and add height; drawTooltip skips it
        // as well.
        if (line.trim().isEmpty())
            continue;

        const auto kind = classifyLine (line);

        if (kind == LineKind::tip)
            height += 2 * ruleGap;

        height += (kind == LineKind::tip ? pad : ruleGap) + laidOutHeight (line, kind, layoutWidth);
    }

    return height;
}

juce::Rectangle<int> VoiceStyleLnF::TipLnF::placeTooltip (int width, int height, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const int px = parentArea.getX(), py = parentArea.getY();
    const int pw = parentArea.getWidth(), ph = parentArea.getHeight();

    // Away from the pointer, towards the middle of the area.
    int x = px + pw / 2 < screenPos.x ? screenPos.x - width - 10 : screenPos.x + 14;
    // In an 800 x 600 area with the pointer at (700, 500), a 200 x 60 tooltip goes up and left to
    // (490, 434). A pointer exactly in the middle sends it right and down.
    int y = py + ph / 2 < screenPos.y ? screenPos.y - height - 6 : screenPos.y + 18;

    // An oversized tooltip is pinned to the near edge first, because jlimit needs its lower limit
    // not to exceed the upper one.
    x = width >= pw ? px : juce::jlimit (px, px + pw - width, x);
    y = height >= ph ? py : juce::jlimit (py, py + ph - height, y);

    // Cutting the size as well keeps the rectangle inside the area even when the tooltip is larger
    // than it.
    return { x, y, juce::jmin (pw, width), juce::jmin (ph, height) };
}

void VoiceStyleLnF::TipLnF::drawTooltipCard (juce::Graphics& g, int width, int height)
{
    const auto body = nonNegative (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);

    g.setGradientFill (keptLinearGradient (juce::Colour (0xff15151d), { 0.0f, body.getY() },
                                           juce::Colour (0xff0a0a11), { 0.0f, body.getBottom() }));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);
}

void VoiceStyleLnF::TipLnF::drawTipRule (juce::Graphics& g, int left, int y, int width)
{
    // True only when the width exceeds both side margins together, so the rule has at least one
    // pixel to fill.
    if (width - left > left)
    {
        g.setColour (kTipRule);
        g.fillRect (left, y, width - 2 * left, 1);
    }
}

juce::Rectangle<int> VoiceStyleLnF::TipLnF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea)
{
    // Width comes first because the height depends on where the lines wrap at that width.
    const int width = getTooltipWidth (tipText, parentArea.getWidth());
    return placeTooltip (width, getTooltipHeight (tipText, width), screenPos, parentArea);
}

void VoiceStyleLnF::TipLnF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const float s = VoiceStyle::uiScale();
    drawTooltipCard (g, width, height);

    const int left = scaled (10.0f, s);
    const int textWidth = getTextWidth (width);
    const int pad = scaled (8.0f, s);
    const int ruleGap = scaled (3.0f, s);
    // y is the top of the next line and advances by the amounts that getTooltipHeight adds up.
    int y = pad;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.trim().isEmpty())
            continue;

        const auto kind = classifyLine (line);

        if (kind == LineKind::tip)
        {
            // The rule sits between two equal gaps, the 2 * ruleGap counted in the height.
            y += ruleGap;
            drawTipRule (g, left, y, width);
            y += ruleGap;
        }

        juce::TextLayout layout;
        layout.createLayout (layoutTooltipText (line, kind), (float) juce::jmax (40, textWidth));
        const int textHeight = (int) std::ceil (layout.getHeight());
        layout.draw (g, juce::Rectangle<float> ((float) left, (float) y, (float) textWidth, (float) textHeight));

        y += textHeight + (kind == LineKind::tip ? pad : ruleGap);
    }
}

//==============================================================================
void PitchPointSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float,
                                                    const juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Draws a horizontal track whatever the slider's style, and ignores the minimum and maximum
    // thumb positions. Thumb and track thickness are fixed in pixels, centred vertically in the
    // given area.
    const auto accent = ThemeStore::get().getAccent();
    const bool held = slider.isMouseButtonDown();
    const float c = (float) y + (float) height / 2.0f;
    const float p = sliderPos;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle ((float) x, c - 0.5f, (float) width, 1.0f, 0.5f);

    g.setColour (accent.withAlpha ((juce::uint8) 0x8c));
    // The filled part runs from the left end to the thumb's centre; the clamp leaves it empty if
    // the thumb lies left of the track.
    g.fillRoundedRectangle ((float) x, c - 0.5f, juce::jmax (0.0f, p - (float) x), 1.0f, 0.5f);

    if (held)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x40));
        // A glow about 2.5 px larger than the thumb on each side, drawn before it so that only the
        // rim shows.
        g.fillRoundedRectangle (p - 5.0f, c - 10.4f, 10.0f, 20.8f, 4.0f);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    // The shadow has the thumb's size, moved 0.6 px right and 0.9 px down, so the thumb painted
    // over it leaves only a thin edge visible.
    g.fillRoundedRectangle (p - 2.5f + 0.6f, c - 8.0f + 0.9f, 5.0f, 16.0f, 2.0f);

    const juce::Rectangle<float> thumb (p - 2.5f, c - 8.0f, 5.0f, 16.0f);
    g.setGradientFill (juce::ColourGradient::vertical (accent.brighter (held ? 0.5f : 0.25f), thumb.getY(),
                                                       scaleRgb (accent, 0.8f), thumb.getBottom()));
    g.fillRoundedRectangle (thumb, 2.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    // A highlight 1 px below the thumb's top edge, centred on it and painted last so that the
    // gradient does not cover it.
    g.fillRect (juce::Rectangle<float> (p - 1.5f, c - 7.0f, 3.0f, 1.2f));
}
