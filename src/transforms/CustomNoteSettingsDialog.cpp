/*
 * Draws a small settings panel and answers its mouse presses. Only the name field is a child
 * component; the switch, the swatches and the footer buttons are rectangles that layOutAreas()
 * computes, paint() draws and the mouse handlers test. The switch and the swatches change the
 * panel's own state, while Apply, Clear and Cancel only call the opener's callbacks and leave
 * closing to it. resized() has to run before the areas mean anything, because it sets the field
 * top they hang from.
 */
#include "transforms/CustomNoteSettingsDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// The first two digits of each value are the alpha: the panel itself is slightly see-through, and
// the top line is only a faint white.
const juce::Colour kPanelTop { 0xF20E1220 }, kPanelBottom { 0xF2060A12 };
const juce::Colour kCardOutline { 0xFF334155 }, kTopLine { 0x12FFFFFF };
const juce::Colour kDim { 0xFF94A3B8 }, kClearLabel { 0xFF64748B }, kOffOutline { 0xFF475569 };
const juce::Colour kFieldBackground { 0xFF0A1020 };

constexpr float kSideMargin = 16.0f;
// These are distances at a UI scale of 1; the layout multiplies them by layoutScale().
constexpr float kNameFieldTop = 72.0f;
constexpr float kSwitchWidth = 90.0f, kSwitchHeight = 22.0f, kSwitchBelowField = 31.0f;
constexpr float kSwatchSize = 22.0f, kSwatchGap = 8.0f;
constexpr float kFooterButtonHeight = 28.0f, kButtonBottomMargin = 14.0f;
constexpr int kSwatchesPerRow = 6;

juce::String checkMark() { return juce::String::charToString ((juce::juce_wchar) 0x2713); }
} // namespace

// When the switch is off at opening, currentColour is ignored and the default colour is the one
// preselected once the switch goes on.
CustomNoteSettingsDialog::CustomNoteSettingsDialog (int note, const juce::String& label, const juce::String& currentName,
                                                    bool autoColourOn, juce::uint32 currentColour)
    : noteNumber (note), noteLabel (label), colour (autoColourOn ? currentColour : kDefaultColour), autoColour (autoColourOn)
{
    nameField.setFont (VoiceStyle::juraMedium (12.0f));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameField.setColour (juce::TextEditor::backgroundColourId, kFieldBackground);
    nameField.setColour (juce::TextEditor::outlineColourId, kCardOutline);
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, ThemeStore::get().getAccent());
    nameField.setTextToShowWhenEmpty ("leave empty for default", kOffOutline);
    // The false keeps this first fill from being reported as a text change.
    nameField.setText (currentName, false);
    addAndMakeVisible (nameField);
    // The rounded corners and translucent fill leave parts of the parent visible, so the parent
    // has to be painted behind the panel.
    setOpaque (false);
    setWantsKeyboardFocus (true);
}

CustomNoteSettingsDialog::~CustomNoteSettingsDialog() = default;

float CustomNoteSettingsDialog::layoutScale()
{
    return static_cast<float> (juce::jlimit (100, 200, Settings::get().getUiScalePercent())) / 100.0f;
}

// The opener can size the panel with this before or after a toggle; at 150 per cent the two
// heights are 390 and 285.
int CustomNoteSettingsDialog::scaledHeight (bool withColour)
{
    const int height = withColour ? kHeightWithColour : kHeightWithoutColour;
    return juce::roundToInt (static_cast<float> (height) * layoutScale());
}

void CustomNoteSettingsDialog::resized()
{
    const float s = layoutScale();
    nameField.setBounds (juce::Rectangle<float> (kSideMargin * s, kNameFieldTop * s, (float) getWidth() - 2.0f * kSideMargin * s,
                                                 24.0f * s).toNearestInt());
    // The rounded top is kept because the caption above the field and the switch below it are
    // placed from it. It must be set before layOutAreas() reads it.
    nameFieldTop = juce::roundToInt (kNameFieldTop * s);
    layOutAreas();
    repaint();
}

// Runs from both resized() and paint(), so the hit areas match what was last drawn. It rebuilds
// everything from the current size, scale and switch state and can be repeated freely, but it does
// not move the name field.
void CustomNoteSettingsDialog::layOutAreas()
{
    const float s = layoutScale();
    const float w = (float) getWidth(), h = (float) getHeight();
    const float left = kSideMargin * s;

    // At scale 1 the switch spans y 103 to 125, from 72 + 31 and a height of 22.
    areas.autoColourSwitch = { left, (float) nameFieldTop + kSwitchBelowField * s, kSwitchWidth * s, kSwitchHeight * s };
    // The list stays empty while the switch is off, so hidden swatches give no hits and no hand
    // cursor.
    areas.swatches.clear();

    if (autoColour)
    {
        const float top = areas.autoColourSwitch.getBottom() + 26.0f * s;

        // The order follows kSwatches, because the index of a rectangle is later used to look up
        // its colour. At scale 1 swatch 7 is in column 1 of row 1, at x = 16 + 30 = 46 and y = 151
        // + 26 = 177.
        for (int i = 0; i < (int) kSwatches.size(); ++i)
            areas.swatches.push_back ({ left + (float) (i % kSwatchesPerRow) * (kSwatchSize + kSwatchGap) * s,
                                        top + (float) (i / kSwatchesPerRow) * (kSwatchSize + 4.0f) * s,
                                        kSwatchSize * s, kSwatchSize * s });
    }

    // The footer hangs from the bottom edge, so it moves with the panel's height: at scale 1 it
    // starts at y 218 in the tall panel and at 148 in the short one.
    const float buttonY = h - (kButtonBottomMargin + kFooterButtonHeight) * s;
    const float buttonWidth = 76.0f * s, gap = 8.0f * s;
    // Apply and Cancel are placed from the right edge: in a panel 300 wide at scale 1, Apply
    // starts at x 208 and Cancel at 124.
    areas.apply = { w - left - buttonWidth, buttonY, buttonWidth, kFooterButtonHeight * s };
    areas.cancel = areas.apply.translated (-(buttonWidth + gap), 0.0f);
    areas.clear = { left, buttonY, 64.0f * s, kFooterButtonHeight * s };
}

//==================================================================================================
void CustomNoteSettingsDialog::mouseDown (const juce::MouseEvent& event)
{
    // Controls act on the press, not on the release. The first area that contains the point wins
    // and the handler returns.
    const auto at = event.position;

    if (areas.autoColourSwitch.contains (at))
    {
        // The state flips before the callback, so an opener that reads autoColour or resizes the
        // panel there sees the new value.
        autoColour = ! autoColour;

        if (onAutoColourToggled)
            onAutoColourToggled (autoColour);

        // Called directly because a size that did not change triggers no layout, yet the swatches
        // must appear or go. The panel is still used here, so the toggle callback must not delete
        // it.
        resized();
        return;
    }

    if (autoColour)
    {
        for (size_t i = 0; i < areas.swatches.size(); ++i)
        {
            if (areas.swatches[i].contains (at))
            {
                // The choice stays in the panel until Apply hands it over; Cancel reports nothing
                // about it.
                colour = kSwatches[i];
                repaint();
                return;
            }
        }
    }

    if (areas.apply.contains (at))
    {
        // The colour is passed even when the switch is off, so the receiver has to look at
        // autoColour first. No member is read after this call.
        if (onApply)
            onApply ({ nameField.getText().trim(), autoColour, colour, false });

        return;
    }

    if (areas.clear.contains (at))
    {
        // The typed name and chosen colour are left out; the result holds an empty name, the
        // default colour and the clear flag.
        if (onApply)
            onApply ({ {}, false, kDefaultColour, true });

        return;
    }

    // An unset onCancel makes the press do nothing, as with the other callbacks.
    if (areas.cancel.contains (at) && onCancel)
        onCancel (event);
}

void CustomNoteSettingsDialog::mouseMove (const juce::MouseEvent& event)
{
    const auto at = event.position;
    bool pointing = areas.autoColourSwitch.contains (at) || areas.apply.contains (at) || areas.cancel.contains (at)
                    || areas.clear.contains (at);

    // No test of autoColour is needed, since the list has entries only while the swatches show.
    for (const auto& swatch : areas.swatches)
        pointing = pointing || swatch.contains (at);

    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

//==================================================================================================
void CustomNoteSettingsDialog::paint (juce::Graphics& g)
{
    // Refreshes the areas first, so a UI scale changed since the last layout moves the drawn
    // controls and their hit areas together.
    layOutAreas();

    const float s = layoutScale();
    const float left = kSideMargin * s, w = (float) getWidth();
    const auto panel = getLocalBounds().toFloat();
    const auto accent = ThemeStore::get().getAccent();

    g.setGradientFill (juce::ColourGradient::vertical (kPanelTop, 0.0f, kPanelBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 6.0f);
    // The half pixel inset keeps the one pixel outline wholly inside the bounds, where it is not
    // clipped.
    g.setColour (kCardOutline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (kTopLine);
    // The highlight starts and stops 6 pixels in, the corner radius, so it does not cross the
    // rounded corners.
    g.fillRect (juce::Rectangle<float> (6.0f, 1.0f, panel.getWidth() - 12.0f, 1.0f));

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText ("Note Settings", juce::Rectangle<float> (left, 10.0f * s, w - 2.0f * left, 22.0f * s),
                juce::Justification::centredLeft, false);
    g.setColour (accent);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (subtitleText(),
                juce::Rectangle<float> (left, 32.0f * s, w - 2.0f * left, 14.0f * s), juce::Justification::centredLeft,
                false);

    g.setColour (kDim);
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText ("Custom Name", juce::Rectangle<float> (left, (float) nameFieldTop - 18.0f * s, w - 2.0f * left, 16.0f * s),
                juce::Justification::centredLeft, false);

    const auto sw = areas.autoColourSwitch;

    if (autoColour)
        g.setGradientFill (juce::ColourGradient::vertical (scaleDialogColour (accent, 0.71), sw.getY(),
                                                           scaleDialogColour (accent, 0.91), sw.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xE0101828), sw.getY(),
                                                           juce::Colour (0xF0081018), sw.getBottom()));

    g.fillRoundedRectangle (sw, 4.0f * s);
    g.setColour (autoColour ? scaleDialogColour (accent, 0.67) : kOffOutline);
    g.drawRoundedRectangle (sw.reduced (0.5f), 4.0f * s, 1.0f);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (autoColour ? juce::Colours::white : kDim);
    g.drawText (autoColour ? "Auto Color ON" : "Auto Color", sw, juce::Justification::centred, false);

    if (autoColour)
    {
        g.setColour (kDim);
        g.setFont (VoiceStyle::juraMedium (11.0f));
        g.drawText ("Color", juce::Rectangle<float> (left, sw.getBottom() + 6.0f * s, 80.0f * s, 16.0f * s),
                    juce::Justification::centredLeft, false);

        for (size_t i = 0; i < areas.swatches.size(); ++i)
        {
            const auto swatch = areas.swatches[i];
            g.setColour (juce::Colour (kSwatches[i]));
            g.fillRoundedRectangle (swatch, 4.0f * s);

            // A colour that is not among the swatches marks none of them, and Apply still hands it
            // over until another is picked.
            if (kSwatches[i] == colour)
            {
                g.setColour (juce::Colours::white);
                // The ring is centred 1.5 units outside the swatch and is 2 thick, so it reaches
                // 2.5 units out and stays clear of the next row, which is 4 away.
                g.drawRoundedRectangle (swatch.expanded (1.5f * s), 5.0f * s, 2.0f * s);
                g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (11.0f), checkMark()));
                g.drawText (checkMark(), swatch, juce::Justification::centred, false);
            }
        }
    }

    // Shared by the three footer buttons, which differ only in text and colours. The text is
    // passed to the font choice too, because Apply's label holds a check mark.
    const auto button = [&g, s] (juce::Rectangle<float> area, const juce::String& text, juce::Colour top,
                                 juce::Colour bottom, juce::Colour outline, juce::Colour textColour)
    {
        g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
        g.fillRoundedRectangle (area, 4.0f * s);
        g.setColour (outline);
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f * s, 1.0f);
        g.setColour (textColour);
        g.setFont (VoiceStyle::withGlyphFallback (VoiceStyle::juraSemiBold (12.0f), text));
        g.drawText (text, area, juce::Justification::centred, false);
    };

    const juce::Colour darkTop (0xE0080C14), darkBottom (0xF0040810);
    button (areas.clear, "Clear", darkTop, darkBottom, kCardOutline, kClearLabel);
    button (areas.cancel, "Cancel", darkTop, darkBottom, kCardOutline, kDim);
    // Apply keeps a fixed green whatever the theme's accent is.
    button (areas.apply, checkMark() + " Apply", scaleDialogColour (juce::Colour (0xFF22C55E), 0.909),
            scaleDialogColour (juce::Colour (0xFF22C55E), 0.714), scaleDialogColour (juce::Colour (0xFF22C55E), 0.667),
            juce::Colours::white);
}
