/*
 * Paints the stock JUCE widgets as dark cards and chooses their fonts. The painters take their
 * geometry and colours from small stateless functions such as flatButtonLook, tickBoxWell and
 * sliderValueBar, then issue the drawing calls. Shapes come from build functions that append to a
 * path they are given: painters pass the shared scratchPath, which has to be cleared first, while
 * the static path functions fill and return a fresh one. Colours registered in the constructor
 * stay as they were then, whereas painters that ask ThemeStore pick up the accent at paint time.
 */
#include "voice/panel/VoiceLnF.h"

#include "ui/foundation/KeptGradient.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"
#include "voice/panel/VoiceTipCard.h"

namespace
{
constexpr float kCorner = 2.0f;
constexpr float kTabCorner = 5.0f;
constexpr float kGlyphFontSize = 18.0f;
constexpr float kMinButtonFontSize = 9.0f;
constexpr float kMaxButtonFontSize = 12.5f;
constexpr float kButtonFontPerPixel = 0.46f;
constexpr float kMenuFontSize = 12.0f;
constexpr float kMaxLabelFontSize = 13.0f;
constexpr float kSliderTextSize = 11.0f;
constexpr float kSliderBarHeight = 4.0f;
constexpr float kThumbDiameter = 10.0f;

const juce::Colour kBottomColour { 0xff0a0a10 };
const juce::Colour kHotBottomColour { 0xff0f0f18 };
const juce::Colour kHotTopColour { 0xff141420 };
// Alpha 0xe0 lets about 12 % of the colour underneath through, so a tinted button stays dark with
// a hint of its own colour.
const juce::Colour kCustomTopVeil { 0xe00f0f14 };
const juce::Colour kCustomBottomVeil { 0xe00a0a10 };
const juce::Colour kDisabledVeil { 0x600a0a10 };
const juce::Colour kTabHotFill { 0xff12121a };
const juce::Colour kTabOutline { 0xff1a1a24 };
const juce::Colour kEditorFill { 0xff0b0b11 };
const juce::Colour kThumbOutline { 0xff0a0a10 };

// A property that was not set reads as false, so an ordinary button needs no preparation.
bool flag (const juce::Component& c, const char* property)
{
    return (bool) c.getProperties().getWithDefault (property, false);
}

// The product is truncated: alpha 255 at 0.55 gives 140. The cap at 255 stops a factor above 1
// from wrapping round in the cast to eight bits.
juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, (int) ((float) c.getAlpha() * factor)));
}

juce::Font panelFont (float size)
{
    return VoiceStyle::juraSemiBold (size);
}

// The sides and top are inset by 0.75, half of the widest tab stroke (1.5), so that the
// component's edge does not clip it. The bottom edge lies exactly on h.
void buildTabPath (juce::Path& path, float w, float h)
{
    path.addRoundedRectangle (0.75f, 0.75f, w - 1.5f, h - 0.75f, kTabCorner, kTabCorner, true, true, false, false);
}

// The tick fills the middle 44 % of the well, with 28 % left free on either side. A 16 pixel well
// at the origin gives the points (4.48, 8), (7.01, 11.52) and (11.52, 4.48).
void buildTickPath (juce::Path& path, juce::Rectangle<float> well)
{
    const float size = well.getWidth();
    const float q = 0.44f * size;
    const float tx = well.getX() + 0.28f * size;
    const float ty = well.getY() + 0.28f * size;

    path.startNewSubPath (tx, ty + q / 2.0f);
    path.lineTo (tx + 0.36f * q, ty + q);
    path.lineTo (tx + q, ty);
}

// Horizontal offsets count back from the right edge and the size is fixed, so the chevron keeps
// its shape and its distance from that edge at whatever width the box has.
void buildChevron (juce::Path& path, int width, int height)
{
    const float w = (float) width, cy = (float) height / 2.0f;
    path.startNewSubPath (w - 16.2f, cy - 1.76f);
    path.lineTo (w - 13.0f, cy + 1.92f);
    path.lineTo (w - 9.8f, cy - 1.76f);
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

//==============================================================================
VoiceLnF::VoiceLnF()
{
    const auto accent = ThemeStore::get().getAccent();

    setColour (juce::Slider::backgroundColourId, outlineColour);
    // The slider's value bar is painted from this id, so it keeps the accent stored here unless a
    // slider sets its own colour.
    setColour (juce::Slider::trackColourId, accent);
    setColour (juce::Slider::thumbColourId, paleTextColour);
    setColour (juce::Slider::textBoxTextColourId, paleTextColour);
    setColour (juce::Slider::textBoxBackgroundColourId, cardColour);
    setColour (juce::Slider::textBoxOutlineColourId, outlineColour);
    setColour (juce::Label::textColourId, paleTextColour);
    setColour (juce::ToggleButton::textColourId, paleTextColour);
    setColour (juce::ToggleButton::tickColourId, accent);
    setColour (juce::ToggleButton::tickDisabledColourId, outlineHotColour);
    // This has to stay equal to cardColour, because isCustomBackground treats other visible
    // colours as a tint.
    setColour (juce::TextButton::buttonColourId, cardColour);
    setColour (juce::TextButton::textColourOffId, paleTextColour);
    setColour (juce::ComboBox::backgroundColourId, cardColour);
    setColour (juce::ComboBox::outlineColourId, outlineColour);
    setColour (juce::ComboBox::textColourId, paleTextColour);
    setColour (juce::ComboBox::arrowColourId, dimTextColour);
    setColour (juce::ComboBox::focusedOutlineColourId, outlineHotColour);
    setColour (juce::PopupMenu::backgroundColourId, cardColour);
    setColour (juce::PopupMenu::textColourId, paleTextColour);
    setColour (juce::PopupMenu::headerTextColourId, dimTextColour);
    // The cast selects the withAlpha overload that takes 0..255; the float overload expects 0..1.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 0x38));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

//==============================================================================
float VoiceLnF::textButtonFontSize (int buttonHeight, bool glyph) noexcept
{
    if (glyph)
        return kGlyphFontSize;

    // Heights up to 19 pixels stay at the lower limit and heights from 28 at the upper one; a 24
    // pixel button gets 11.04.
    return juce::jlimit (kMinButtonFontSize, kMaxButtonFontSize, kButtonFontPerPixel * (float) buttonHeight);
}

bool VoiceLnF::isCustomBackground (juce::Colour background) noexcept
{
    // The comparison includes alpha, so even cardColour at another non-zero alpha counts as
    // custom.
    return background != cardColour && ! background.isTransparent();
}

// The fill is settled first, then darkened for a press, then the outline is chosen by priority:
// pressed or toggled, enabled tint, plain. Hover changes the fill of a default-coloured button but
// not that of a tinted one.
VoiceLnF::FlatButtonLook VoiceLnF::flatButtonLook (juce::Colour background, bool highlighted, bool down,
                                                   bool toggledOn, bool enabled, juce::Colour accent) noexcept
{
    FlatButtonLook look;
    const bool custom = isCustomBackground (background);

    look.y0 = down ? 1.0f : 0.5f;

    if (custom)
    {
        look.top = scaledAlpha (background, 0.55f).overlaidWith (kCustomTopVeil);
        look.bottom = scaledAlpha (background, 0.35f).overlaidWith (kCustomBottomVeil);
    }
    else
    {
        look.top = highlighted ? kHotTopColour : cardColour;
        look.bottom = highlighted ? kHotBottomColour : kBottomColour;
    }

    // This comes after both fill branches so that a press darkens tinted and default buttons
    // alike. The top darkens more than the bottom, which flattens the gradient.
    if (down)
    {
        look.top = look.top.darker (0.45f);
        look.bottom = look.bottom.darker (0.2f);
    }

    look.highlight = juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x08 : 0x10));

    if (down || toggledOn)
    {
        // withAlpha replaces the background's own alpha rather than scaling it, so a faint tint
        // still gets a strong outline.
        look.outline = custom ? background.withAlpha (down ? 1.0f : 0.85f) : accent;
        look.outlineWidth = down ? 1.8f : 1.4f;
    }
    else if (custom && enabled)
    {
        // While enabled, a tinted button wears this outline whether it is on or off. Disabled and
        // off, it falls through to the thin neutral one.
        look.outline = background.withAlpha (0.85f);
        look.outlineWidth = 1.4f;
    }
    else
    {
        look.outline = highlighted ? outlineHotColour : outlineColour;
        look.outlineWidth = 0.8f;
    }

    look.dimmed = ! enabled;
    return look;
}

juce::Path VoiceLnF::tabPath (float width, float height)
{
    juce::Path path;
    buildTabPath (path, width, height);
    return path;
}

juce::Rectangle<float> VoiceLnF::tickBoxWell (float x, float y, float w, float h) noexcept
{
    // An area less than 2 pixels across gives an empty well instead of a negative size. An area of
    // 20 x 16 at the origin gives a 14 pixel well at (3, 1).
    const float size = juce::jmax (0.0f, juce::jmin (w, h) - 2.0f);
    return { x + (w - size) / 2.0f, y + (h - size) / 2.0f, size, size };
}

juce::Path VoiceLnF::tickPath (juce::Rectangle<float> well)
{
    juce::Path path;
    buildTickPath (path, well);
    return path;
}

juce::Rectangle<float> VoiceLnF::sliderValueBar (int x, int y, int height, float sliderPos) noexcept
{
    const float cy = (float) y + (float) height / 2.0f;
    // sliderPos is a pixel position, not the slider's value. With x = 10, a position of 60 gives a
    // width of 50, and 11 gives the minimum of 4, which the thumb covers.
    return { (float) x, cy - kSliderBarHeight / 2.0f, juce::jmax (kSliderBarHeight, sliderPos - (float) x),
             kSliderBarHeight };
}

juce::Path VoiceLnF::comboChevron (int width, int height)
{
    juce::Path path;
    buildChevron (path, width, height);
    return path;
}

//==============================================================================
void VoiceLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                     bool highlighted, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto accent = ThemeStore::get().getAccent();

    // Tabs return early and ignore the background colour and the pressed, toggled and enabled
    // states. Selection is read from a component property, and setting one does not repaint the
    // button, so code that changes it has to ask for the repaint.
    if (flag (button, tabProperty))
    {
        scratchPath.clear();
        buildTabPath (scratchPath, w, h);

        if (flag (button, tabOnProperty))
        {
            g.setColour (cardColour);
            g.fillPath (scratchPath);
            g.setColour (accent.withAlpha (0.45f));
            g.strokePath (scratchPath, juce::PathStrokeType (1.5f));
            // The selected tab runs into the panel below: no bottom outline.
            g.setColour (cardColour);
            // This has to follow the stroke, because it paints over the stroke's lowest 3 pixels,
            // side lines included.
            g.fillRect (juce::Rectangle<float> (0.0f, h - 3.0f, w, 3.0f));
        }
        else
        {
            g.setColour (highlighted ? kTabHotFill : kBottomColour);
            g.fillPath (scratchPath);
            g.setColour (highlighted ? outlineHotColour : kTabOutline);
            g.strokePath (scratchPath, juce::PathStrokeType (0.8f));
        }

        return;
    }

    const auto look = flatButtonLook (background, highlighted, down, button.getToggleState(), button.isEnabled(),
                                      accent);
    // The half-pixel inset keeps the outline inside the button. The height is the same when
    // pressed, so moving y0 from 0.5 to 1 puts the bottom edge on h. The lower limits of 0 keep a
    // tiny button from giving a negative size.
    const juce::Rectangle<float> r (0.5f, look.y0, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    // The gradient's end points move with y0, so the shading sinks together with the pressed
    // button.
    g.setGradientFill (keptLinearGradient (look.top, { 0.0f, look.y0 }, look.bottom, { 0.0f, look.y0 + h - 1.0f }));
    g.fillRoundedRectangle (r, kCorner);

    g.setColour (look.highlight);
    // The inset of 2.5 is the rectangle's 0.5 plus the corner radius of 2, so the line covers just
    // the straight part of the top edge.
    g.fillRect (juce::Rectangle<float> (2.5f, look.y0, juce::jmax (0.0f, w - 5.0f), 1.0f));

    g.setColour (look.outline);
    g.drawRoundedRectangle (r, kCorner, look.outlineWidth);

    // isEnabled() is false also when a parent is disabled.
    if (look.dimmed)
    {
        // JUCE draws the caption after the background, so this veil does not cover it; the text
        // lowers its own alpha when disabled.
        g.setColour (kDisabledVeil);
        g.fillRoundedRectangle (r, kCorner);
    }
}

juce::Font VoiceLnF::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return panelFont (textButtonFontSize (buttonHeight, flag (button, glyphProperty)));
}

void VoiceLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown)
{
    static const auto circle = juce::String::fromUTF8 ("\xe2\x97\x8f"), square = juce::String::fromUTF8 ("\xe2\x96\xa0");
    const auto& text = button.getButtonText();

    // The match is on the whole caption: a mark followed by other text goes through the
    // framework's drawing.
    if (text != circle && text != square)
    {
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // These are the colour choice and the halved disabled alpha that the framework applies to
    // captions, so a mark matches the text of neighbouring buttons.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The mark is as high as a capital of the button's font would be.
    const float side = 0.5f * getTextButtonFont (button, button.getHeight()).getHeight();
    const auto mark = juce::Rectangle<float> (side, side).withCentre (button.getLocalBounds().toFloat().getCentre());

    // The square shrinks to 88 % of the side, which gives it an area of 0.77 side² against the
    // circle's 0.79, so both marks look equally heavy.
    if (text == circle)
        g.fillEllipse (mark);
    else
        g.fillRect (mark.reduced (0.06f * side));
}

void VoiceLnF::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                            bool ticked, bool isEnabled, bool, bool)
{
    // The accent comes from the theme and not from tickColourId, so a colour set on a single
    // toggle does not reach its box.
    const auto accent = ThemeStore::get().getAccent();
    const auto well = tickBoxWell (x, y, w, h);

    VoiceStyle::drawWell (g, well, ticked ? accent : juce::Colours::transparentBlack);

    if (! ticked)
        return;

    g.setColour (accent.withAlpha (isEnabled ? 0.22f : 0.1f));
    // Shrinking by a pixel keeps the translucent fill off the well's edge. It goes down before the
    // tick, which would otherwise be tinted by it.
    g.fillRoundedRectangle (well.reduced (1.0f), kCorner);

    scratchPath.clear();
    buildTickPath (scratchPath, well);
    g.setColour (isEnabled ? accent : accent.withAlpha ((juce::uint8) 0x66));
    g.strokePath (scratchPath, roundStroke (1.7f));
}

void VoiceLnF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (kEditorFill);
    // This is the same rectangle that drawTextEditorOutline strokes, so fill and outline stay
    // aligned; change both together.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, kCorner);
}

void VoiceLnF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true also counts focus held by a child of the editor.
    const bool focused = editor.hasKeyboardFocus (true);
    g.setColour (focused ? ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0x99) : outlineColour);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, kCorner, focused ? 1.2f : 0.8f);
}

juce::Font VoiceLnF::getPopupMenuFont()
{
    return panelFont (kMenuFontSize);
}

void VoiceLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Children are included because the box's text label covers most of it; otherwise the hover
    // look would vanish over the text.
    const bool mouseOver = box.isMouseOver (true);
    VoiceStyle::drawCard (g, { 0.0f, 0.0f, (float) width, (float) height }, box.hasKeyboardFocus (false), mouseOver,
                          juce::Colours::transparentBlack);

    scratchPath.clear();
    buildChevron (scratchPath, width, height);
    g.setColour (mouseOver ? paleTextColour : box.findColour (juce::ComboBox::arrowColourId));
    g.strokePath (scratchPath, roundStroke (1.4f));
}

juce::Font VoiceLnF::getComboBoxFont (juce::ComboBox&)
{
    return panelFont (kMenuFontSize);
}

void VoiceLnF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 16 pixels before the right edge, about where the chevron begins: in a 120
    // pixel box it spans 8 to 104 and the chevron starts at 103.8. Longer text is squeezed to 70 %
    // of its width at most.
    label.setBounds (8, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (panelFont (kMenuFontSize));
    label.setMinimumHorizontalScale (0.7f);
}

juce::Font VoiceLnF::getLabelFont (juce::Label& label)
{
    // Just the height of the label's own font survives, capped at 13; its typeface and style are
    // replaced.
    return panelFont (juce::jmin (label.getFont().getHeight(), kMaxLabelFontSize));
}

void VoiceLnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                 const juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Every style is drawn as a horizontal bar.
    const float cy = (float) y + (float) height / 2.0f;

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle ((float) x, cy - kSliderBarHeight / 2.0f, (float) width, kSliderBarHeight, kCorner);

    // The painting order matters: the value bar covers the track, and the thumb then hides the
    // bar's end.
    g.setColour (slider.findColour (juce::Slider::trackColourId).withAlpha (slider.isEnabled() ? 0.85f : 0.3f));
    g.fillRoundedRectangle (sliderValueBar (x, y, height, sliderPos), kCorner);

    const juce::Rectangle<float> thumb (sliderPos - kThumbDiameter / 2.0f, cy - kThumbDiameter / 2.0f,
                                        kThumbDiameter, kThumbDiameter);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
    g.setColour (kThumbOutline);
    g.drawEllipse (thumb, 1.0f);
}

juce::Label* VoiceLnF::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the returned label, so it must not be kept or deleted here.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (panelFont (kSliderTextSize));
    label->setJustificationType (juce::Justification::centred);
    label->setMinimumHorizontalScale (0.55f);
    return label;
}

juce::Rectangle<int> VoiceLnF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                 juce::Rectangle<int> parentArea)
{
    // drawTooltip paints into the window sized here, so both have to use the same scale or the
    // card would not fit.
    return tipCardBounds (tipText, screenPos, parentArea, tipScale);
}

void VoiceLnF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTipCard (g, text, width, height, tipScale);
}
