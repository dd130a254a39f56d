/*
 * Turns the mode and range fields into a list of text runs, which is the one source for the joined
 * text, the layout width and the painting. The colour depends on the mode, while opacity comes
 * from each run and from hover. Nothing here watches the public fields, so whoever changes them
 * must also trigger the repaint and the new layout.
 */
#include "editor/toolbar/OutputModePill.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr float kFontSize = 13.0f;
constexpr float kTextAlpha = 0.85f;
constexpr float kBorderAlpha = 0.5f;
constexpr float kBorderAlphaHovered = 0.7f;
constexpr float kBorderWidth = 1.0f;
/** The pill's sheen leaves more of the right end out than the buttons' does. */
constexpr float kSheenTrim = 12.0f;
} // namespace

OutputModePill::OutputModePill()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Together with the next line this leaves the keyboard focus where it was when the pill is
    // pressed.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

std::vector<OutputModePill::TextRun> OutputModePill::getTextRuns() const
{
    const auto range = [] (int semitones) { return juce::String (semitones) + "st"; };

    // Pitch-wheel mode is checked first and shows bendRange; wheelRange plays no part in it.
    if (pitchWheelMode)
        return { { "PW: ", 1.0f }, { range (bendRange), 1.0f } };

    if (wheelRange > 0)
        return { { "PW: ", kWheelRunAlpha }, { range (wheelRange), kWheelRunAlpha },
                 { "   MPE: ", 1.0f }, { range (bendRange), 1.0f } };

    return { { "MPE: ", 1.0f }, { range (bendRange), 1.0f } };
}

juce::String OutputModePill::getText() const
{
    juce::String text;

    for (const auto& run : getTextRuns())
        text += run.text;

    return text;
}

int OutputModePill::getTextWidth() const
{
    // Measured in a different font from the one paint() draws with, so this is the width for the
    // layout, not that of the drawn text. The cast drops the fraction.
    return (int) VoiceStyle::juraSemiBold (kFontSize).getStringWidthFloat (getText());
}

juce::Colour OutputModePill::getModeColour() const
{
    // Makes the accent opaque; paint() then sets its own alpha for the border and for each run.
    return pitchWheelMode ? juce::Colour (kPitchWheelColour) : ThemeStore::get().getAccent().withAlpha (1.0f);
}

void OutputModePill::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto colour = getModeColour();

    const auto border = colour.withAlpha ((juce::uint8) juce::roundToInt ((hovered ? kBorderAlphaHovered : kBorderAlpha) * 255.0f));
    ToolbarLook::paintPanel (g, w, h, hovered, border, kBorderWidth, kSheenTrim);

    const auto font = VoiceStyle::sairaSemiBold (kFontSize);
    const float hoverAlpha = hovered ? 1.0f : kTextAlpha;
    const auto runs = getTextRuns();
    const float c = juce::jmax (w - 1.0f, 0.0f), d = juce::jmax (h - 1.0f, 0.0f);

    float total = 0.0f;

    for (const auto& run : runs)
        total += font.getStringWidthFloat (run.text);

    // The line is centred as a whole; each run keeps its own opacity.
    float x = c / 2.0f + 0.5f - total / 2.0f;
    g.setFont (font);

    for (const auto& run : runs)
    {
        const float width = font.getStringWidthFloat (run.text);
        // The two opacities multiply: a dimmed run has 0.85 x 0.62 x 255, about 134, at rest and
        // 158 under the pointer.
        g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (hoverAlpha * run.alpha * 255.0f)));
        // Position and width are cut to whole pixels, and the added 1 keeps the box from being
        // narrower than the run, which would shorten it with an ellipsis: 20.4 becomes 21. x
        // itself stays fractional, so the rounding does not build up from run to run.
        g.drawText (run.text, (int) x, 0, (int) (width + 1.0f), (int) d, juce::Justification::centredLeft, true);
        x += width;
    }
}

void OutputModePill::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void OutputModePill::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void OutputModePill::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
