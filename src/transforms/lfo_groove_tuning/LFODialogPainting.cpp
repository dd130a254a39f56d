/*
 * Draws the dialog's own surface and turns presses on it into grid steps, a change of tab or a
 * window drag. Painting goes from the back to the front: the frame, then the tabs, then the two
 * steppers, whose counts come from the active tab's editor. The mouse code tests the same tab and
 * stepper rectangles that the painting uses, so a control reacts where it is drawn, and an empty
 * rectangle is neither drawn nor hit. The preset box's look shares the colours and the box
 * gradient with the tabs and steppers.
 */
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

// What the dialog paints itself (frame, title, hints, tabs, grid steppers, separator), the mouse
// on its own surface, and the preset box's look.

namespace
{
// Colours are written 0xAARRGGBB. The alpha byte carries much of the look: kFrameTopLine is white
// at 0x12, 18 of 255 or about 7 %, so it only lightens what lies under it and has to be drawn
// after the fill.
const juce::Colour kFrameTop { 0xf20e1220 };
const juce::Colour kFrameBottom { 0xf2060a12 };
const juce::Colour kFrameOutline { 0xff334155 };
const juce::Colour kFrameTopLine { 0x12ffffff };
const juce::Colour kHintText { 0xff64748b };
const juce::Colour kGripDot { 0x28ffffff };
const juce::Colour kEditHintText { 0x66ffffff };
const juce::Colour kSeparator { 0x0fffffff };
const juce::Colour kBoxTop { 0xe0080c14 };
const juce::Colour kBoxBottom { 0xf0040810 };
const juce::Colour kBoxOutline { 0xff475569 };
const juce::Colour kBoxOutlineHover { 0xff64748b };
const juce::Colour kMuted { 0xff94a3b8 };
const juce::Colour kComboTopLine { 0x15ffffff };

constexpr float kFrameCorner = 5.0f;
constexpr float kTabCorner = 3.0f;
constexpr float kThinOutline = 0.8f;
/** The rightmost part of a stepper, where the upper half steps up and the lower half down. */
constexpr int kStepperArrowZone = 16;
constexpr const char* kEditHint = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";

// Scales a design length and cuts the fraction: px (3, 1.5f) is 4, not 5. paintFrame uses it for
// heights and vertical positions, while its side margins stay fixed in pixels.
int px (double length, float s) noexcept
{
    return static_cast<int> (length * static_cast<double> (s));
}

// Darkens for k below 1 by scaling red, green and blue alike, which keeps the hue; alpha passes
// through unchanged.
juce::Colour scaledRgb (juce::Colour c, float k)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k, c.getFloatAlpha());
}

// Sets the fill but draws nothing: the caller has to fill its own outline next, before another
// setColour replaces the gradient.
void fillBoxGradient (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient::vertical (kBoxTop, r.getY(), kBoxBottom, r.getBottom()));
}
} // namespace

//==================================================================================================
juce::String LFODialog::getShortcutHint() const
{
    // The letter is looked up on each call, so a changed key shows at the next paint. For the
    // letter "l" the hint reads "Quick Apply: L   Settings: Ctrl+L".
    const auto key = KeyBindings::get().getKeyLetter (KeyBindings::quickLFO).toUpperCase();
    return "Quick Apply: " + key + "   Settings: Ctrl+" + key;
}

void LFODialog::paint (juce::Graphics& g)
{
    // The frame has to come first: it fills the whole component and would cover tabs and steppers
    // painted before it.
    paintFrame (g);
    paintTabs (g);

    const auto& shown = editorOf (activeTab);
    paintStepper (g, rowsStepperBounds, shown.yDivisions, true);
    paintStepper (g, columnsStepperBounds, shown.xDivisions, false);
}

void LFODialog::paintFrame (juce::Graphics& g) const
{
    const float s = scale();
    const int W = getWidth();
    const auto bounds = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (kFrameTop, 0.0f, kFrameBottom, bounds.getBottom()));
    g.fillRoundedRectangle (bounds, kFrameCorner);
    g.setColour (kFrameOutline);
    // A stroke is centred on its path, so moving the path in by half a pixel keeps the whole
    // one-pixel line inside the component.
    g.drawRoundedRectangle (bounds.reduced (0.5f), kFrameCorner, 1.0f);
    g.setColour (kFrameTopLine);
    // The highlight lies just under the outline and stops a corner radius short of both sides, or
    // it would stick out across the rounded corners.
    g.fillRect (juce::Rectangle<float> (kFrameCorner, 1.0f, bounds.getWidth() - 2.0f * kFrameCorner, 1.0f));

    const auto titleFont = VoiceStyle::juraSemiBold (20.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("LFO Generator", juce::Rectangle<int> (12, px (3, s), W - 24, px (26, s)), juce::Justification::centredLeft, false);

    // The hint starts after the measured title: 12 pixels of left margin, the text's width and a
    // gap of 12. The title's font must therefore be the one measured here. The width W - 12 -
    // hintX then leaves 12 pixels free on the right, and a hint too long for it ends in an
    // ellipsis.
    const int hintX = 24 + static_cast<int> (titleFont.getStringWidthFloat ("LFO Generator"));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.setColour (kHintText);
    g.drawText (getShortcutHint(), juce::Rectangle<int> (hintX, px (11, s), W - 12 - hintX, px (14, s)),
                juce::Justification::centredLeft, true);

    g.setColour (kGripDot);

    // Three columns 8 pixels apart and two rows 6 apart, counted from the right edge: the dots
    // start at W - 30, W - 22 and W - 14, so they stay in the corner when the width changes.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse ((float) (W - 30 + 8 * i), (float) (12 + 6 * j), 2.5f, 2.5f);

    g.setColour (kEditHintText);
    g.drawText (kEditHint, juce::Rectangle<int> (12, px (30, s), W - 24, px (14, s)), juce::Justification::centredLeft, true);

    g.setColour (kSeparator);
    g.fillRect (juce::Rectangle<float> (8.0f, (float) separatorY, (float) (W - 16), 1.0f));
}

void LFODialog::paintTabs (juce::Graphics& g) const
{
    // Names and colours are indexed by tab number and must keep the order of tabBounds: 0 shape, 1
    // depth, 2 speed.
    static const char* const names[] = { "SHAPE", "DEPTH", "SPEED" };
    const auto& skin = ThemeStore::get().getCurrentSkin();
    const juce::Colour tabColours[] = { skin.accent, skin.playColor, skin.accent2 };

    for (int i = 0; i < 3; ++i)
    {
        const auto r = tabBounds[(size_t) i].toFloat();

        if (r.isEmpty())
            continue;

        juce::Path outline;
        // The four flags round top left, top right, bottom left and bottom right. Only the outer
        // corners of the row are rounded: tab 0 on its left, tab 2 on its right, tab 1 nowhere, so
        // the three read as one strip.
        outline.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), kTabCorner, kTabCorner,
                                     i == 0, i == 2, i == 0, i == 2);
        const bool shown = i == activeTab;

        if (shown)
        {
            const auto c = tabColours[i];
            g.setGradientFill (juce::ColourGradient::vertical (scaledRgb (c, 0.909f), r.getY(), scaledRgb (c, 0.690f), r.getBottom()));
            g.fillPath (outline);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (juce::Rectangle<float> (r.getX() + 3.0f, r.getY(), r.getWidth() - 6.0f, 1.2f));
            // Both branches end by setting the outline colour, because the strokePath after them
            // takes whatever colour is current.
            g.setColour (scaledRgb (c, 0.645f));
        }
        else
        {
            fillBoxGradient (g, r);
            g.fillPath (outline);
            g.setColour (kBoxOutline);
        }

        g.strokePath (outline, juce::PathStrokeType (kThinOutline));

        if (i < 2)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The divider lies inside this tab's right edge, not on the border, so the next tab's
            // fill, painted afterwards, does not cover it. The last tab has no neighbour and gets
            // none.
            g.fillRect (juce::Rectangle<float> (r.getRight() - 1.0f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f));
        }

        g.setFont (shown ? VoiceStyle::juraSemiBold (12.0f) : VoiceStyle::juraMedium (12.0f));
        // The shadow is the same text one pixel lower in black at 0x59, about 35 %; it has to be
        // drawn before the label so that the label lies on top.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.drawText (names[i], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (shown ? juce::Colours::white : kMuted);
        g.drawText (names[i], r, juce::Justification::centred, false);
    }
}

void LFODialog::paintStepper (juce::Graphics& g, juce::Rectangle<int> box, int count, bool rows) const
{
    if (box.isEmpty())
        return;

    const auto r = box.toFloat();
    fillBoxGradient (g, r);
    g.fillRoundedRectangle (r, kTabCorner);
    g.setColour (kBoxOutline);
    g.drawRoundedRectangle (r, kTabCorner, kThinOutline);

    // Three bars: lying for rows, standing for columns.
    const float cx = r.getX() + 12.0f, cy = r.getCentreY();
    g.setColour (kMuted);

    for (int k = -1; k <= 1; ++k)
    {
        // k runs over -1, 0 and 1, which puts the bars 3.5 pixels before, on and after the centre.
        // Rows shift them down the box, columns across it.
        const float offset = 3.5f * (float) k;
        const auto bar = rows ? juce::Rectangle<float> (10.0f, 1.2f).withCentre ({ cx, cy + offset })
                              : juce::Rectangle<float> (1.2f, 10.0f).withCentre ({ cx + offset, cy });
        g.fillRect (bar);
    }

    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    // The text area begins 20 pixels in, past the bars, which end at 17, and stops 14 pixels
    // before the right edge, clear of the arrows, which begin 11.2 pixels from it.
    g.drawText (juce::String (count), juce::Rectangle<float> (r.getX() + 20.0f, r.getY(), r.getWidth() - 34.0f, r.getHeight()),
                juce::Justification::centred, false);

    // The arrows span 4.8 to 11.2 pixels from the right edge and must stay within
    // kStepperArrowZone, or a click on a drawn arrow would not count as one.
    const float ax = r.getRight() - 8.0f;
    juce::Path arrows;
    arrows.addTriangle (ax - 3.2f, cy - 2.0f, ax + 3.2f, cy - 2.0f, ax, cy - 6.0f);
    arrows.addTriangle (ax - 3.2f, cy + 2.0f, ax + 3.2f, cy + 2.0f, ax, cy + 6.0f);
    g.setColour (kMuted);
    g.fillPath (arrows);
}

//==================================================================================================
int LFODialog::stepperDirection (juce::Rectangle<int> box, const juce::MouseEvent& e) const
{
    // Expects a position inside the box, which mouseDown has checked; a point further right would
    // count as the arrow zone too.
    const auto at = e.getPosition();

    // In the arrow zone the height alone decides, whichever button is pressed: a right click on
    // the upper arrow still steps up. The halving drops a remainder, so a box 21 high has 10 pixel
    // rows for up and 11 for down.
    if (at.x >= box.getRight() - kStepperArrowZone)
        return at.y < box.getY() + box.getHeight() / 2 ? 1 : -1;

    return e.mods.isRightButtonDown() ? -1 : 1;
}

void LFODialog::mouseDown (const juce::MouseEvent& e)
{
    // Ends an earlier drag first, since the stepper and tab branches return without beginning a
    // new one.
    headerDrag.end();
    const auto at = e.getPosition();
    auto& editor = editorOf (activeTab);

    if (rowsStepperBounds.contains (at))
    {
        editor.yDivisions = stepGridCount (editor.yDivisions, stepperDirection (rowsStepperBounds, e) > 0);

        // Only a step of the rows on the shape tab sets this flag; the other tabs and the column
        // stepper leave it alone.
        if (activeTab == 0)
            gridRowsSetByUser = true;

        // The editor's grid has changed, and the count beside it is painted by the dialog itself,
        // so both are told to repaint.
        editor.repaint();
        repaint();
        return;
    }

    if (columnsStepperBounds.contains (at))
    {
        editor.xDivisions = stepGridCount (editor.xDivisions, stepperDirection (columnsStepperBounds, e) > 0);
        editor.repaint();
        repaint();
        return;
    }

    for (int i = 0; i < 3; ++i)
        if (tabBounds[(size_t) i].contains (at))
        {
            setActiveTab (i);
            return;
        }

    // Only the title strip drags; the band down to the preset row does nothing.
    if (at.y < kTitleStripHeight)
        headerDrag.begin (*this, e);
}

void LFODialog::mouseDrag (const juce::MouseEvent& e)
{
    headerDrag.follow (*this, e);
}

void LFODialog::mouseUp (const juce::MouseEvent&)
{
    headerDrag.end();
}

//==================================================================================================
LFODialog::HouseComboLnF::HouseComboLnF()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0a0f1a));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffcbd5e1));
    // The highlight takes the accent as it is when this object is built; the chevron in
    // drawComboBox asks for it at each paint.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ThemeStore::get().getAccent().withAlpha ((juce::uint8) 0x40));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

void LFODialog::HouseComboLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                             juce::ComboBox& box)
{
    const auto r = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);
    fillBoxGradient (g, r);
    g.fillRoundedRectangle (r, 2.5f);
    g.setColour (kComboTopLine);
    g.fillRect (juce::Rectangle<float> (3.0f, 0.5f, (float) width - 6.0f, 1.0f));
    // Passing true counts the box's children as well: its text label covers much of it, and the
    // hover outline would otherwise go out over the text.
    g.setColour (box.isMouseOver (true) ? kBoxOutlineHover : kBoxOutline);
    g.drawRoundedRectangle (r, 2.5f, kThinOutline);

    // The whole-number division puts the middle on a pixel centre for odd and even heights: 24
    // gives 11.5 and 25 gives 12.5.
    const float middle = (float) ((height - 1) / 2) + 0.5f;
    juce::Path chevron;
    // The chevron is placed from the right edge, not from the button rectangle passed in: 8 pixels
    // wide, with its point at width - 12.5.
    chevron.startNewSubPath ((float) width - 16.5f, middle - 2.0f);
    chevron.lineTo ((float) width - 12.5f, middle + 2.5f);
    chevron.lineTo ((float) width - 8.5f, middle - 2.0f);
    g.setColour (ThemeStore::get().getAccent());
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font LFODialog::HouseComboLnF::getComboBoxFont (juce::ComboBox&)
{
    return VoiceStyle::juraMedium (13.0f);
}

juce::Font LFODialog::HouseComboLnF::getPopupMenuFont()
{
    return VoiceStyle::juraMedium (13.0f);
}
