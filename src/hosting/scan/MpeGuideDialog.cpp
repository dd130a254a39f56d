/*
 * Turns a synth's setup hint into numbered steps, draws them on a centred card and turns clicks
 * and keys into one close request. The constructor derives the steps and the kind of guide once
 * from the hint. Each paint then works the geometry out afresh from the current size and UI scale,
 * and stores the card, close and OK rectangles that the mouse handlers test. Hover flags travel
 * the other way: the mouse handlers set them and ask for a repaint, which reads them.
 */
#include "hosting/scan/MpeGuideDialog.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Sizes at UI scale 1; computeLayout and the painting code multiply them by the scale.
constexpr float kCardWidth = 540.0f;
constexpr float kMargin = 28.0f;
// 540 - 2 * 28 = 484, which leaves a text column of 484 - (24 + 12) = 448 beside the badge.
constexpr float kContentWidth = kCardWidth - 2.0f * kMargin;
constexpr float kBadge = 24.0f;
constexpr float kTextIndent = kBadge + 12.0f;
constexpr float kTextWidth = kContentWidth - kTextIndent;
constexpr float kStepFontSize = 15.0f;
constexpr float kMinCardHeight = 200.0f;
constexpr float kOkWidth = 100.0f;
constexpr float kOkHeight = 32.0f;

/** A step wrapped to the text column as the painter draws it. */
juce::TextLayout stepLayout (const juce::String& step, float wrapWidth, juce::Colour colour)
{
    // Both computeLayout and paint wrap through here, so the measured row height matches the text
    // drawn in it as long as both pass the same width.
    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (step.trim(), VoiceStyle::juraMedium (kStepFontSize), colour);

    juce::TextLayout layout;
    layout.createLayout (text, wrapWidth);
    return layout;
}

// Scales red, green and blue by the factor and keeps alpha, so a darker accent is no more
// see-through than the accent itself.
juce::Colour darkenedRgb (juce::Colour c, float factor)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * factor, c.getFloatGreen() * factor, c.getFloatBlue() * factor,
                                        c.getFloatAlpha());
}
} // namespace

MpeGuideDialog::MpeGuideDialog (const juce::String& name, const juce::String& hint)
    : synthName (name), pitchWheelGuide (isPitchWheelHint (hint)), steps (stepsFromHint (hint))
{
    // Lets the dialog take the keyboard focus; it must also be given that focus before keyPressed
    // sees Escape or Return.
    setWantsKeyboardFocus (true);
}

MpeGuideDialog::~MpeGuideDialog() = default;

bool MpeGuideDialog::isPitchWheelHint (const juce::String& hint)
{
    return hint.containsIgnoreCase ("No MPE");
}

// "No MPE, basic MIDI only" gives the two fixed steps, while "Open settings, , Enable MPE" gives
// "Open settings" and "Enable MPE". A "No MPE" hint without either of the two phrases is split at
// its commas like the rest.
juce::StringArray MpeGuideDialog::stepsFromHint (const juce::String& hint)
{
    if (isPitchWheelHint (hint)
        && (hint.containsIgnoreCase ("basic MIDI only") || hint.endsWithIgnoreCase ("(original)")))
        return { "Switch to Pitchwheel mode in MIDI Settings",
                 "Set the plugin's pitch bend range to match Norvalento's Pitch Wheel range" };

    juce::StringArray parts;
    parts.addTokens (hint, ",", {});
    parts.trim();
    parts.removeEmptyStrings();

    // An empty hint, or one of commas and blanks alone, leaves no parts; adding the hint itself
    // keeps at least one row on the card.
    if (parts.isEmpty())
        parts.add (hint);

    return parts;
}

// At scale 1 a step whose text is at most 20 high takes 20 + 24 = 44. Two such steps need 88 + 142
// = 230 of card height, while one needs 186 and is raised to the minimum of 200. The 142 covers
// the 74 above the first row, the 8 before the button, the button's 32 and the 28 below it, so a
// change to one of these offsets must be matched in the sum.
MpeGuideDialog::Layout MpeGuideDialog::computeLayout (int width, int height, const juce::StringArray& stepTexts, float s)
{
    Layout out;
    float rowsHeight = 0.0f;

    for (const auto& step : stepTexts)
    {
        // Only the height is used here, so the colour does not matter.
        const float textHeight = stepLayout (step, kTextWidth * s, juce::Colours::white).getHeight();
        out.rowHeights.push_back (20.0f * s + juce::jmax (textHeight + 4.0f * s, kBadge * s));
        rowsHeight += out.rowHeights.back();
    }

    const float cardHeight = juce::jmax (rowsHeight + (64.0f + 58.0f + 20.0f) * s, kMinCardHeight * s);
    const float cardWidth = kCardWidth * s;
    out.card = { ((float) width - cardWidth) / 2.0f, ((float) height - cardHeight) / 2.0f, cardWidth, cardHeight };
    out.closeButton = { out.card.getRight() - 40.0f * s, out.card.getY() + 14.0f * s, 26.0f * s, 26.0f * s };
    out.nameLine = juce::Rectangle<float> (out.card.getX() + kMargin * s, out.card.getY() + 18.0f * s,
                                           (kContentWidth - 30.0f) * s, 24.0f * s).toType<int>();
    out.titleLine = juce::Rectangle<float> (out.card.getX() + kMargin * s, out.card.getY() + 48.0f * s, 200.0f * s, 16.0f * s)
                        .toType<int>();
    out.firstRowY = out.card.getY() + 74.0f * s;
    out.okButton = { out.card.getCentreX() - kOkWidth * s / 2.0f, out.firstRowY + rowsHeight + 8.0f * s,
                     kOkWidth * s, kOkHeight * s };
    return out;
}

void MpeGuideDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto layout = computeLayout (getWidth(), getHeight(), steps, s);
    // The mouse handlers hit-test these copies, so clicks follow what was last painted, even after
    // a change of size or scale.
    cardArea = layout.card;
    closeArea = layout.closeButton;
    okArea = layout.okButton;
    const auto accent = ThemeStore::get().getAccent();

    g.fillAll (juce::Colour (0xCC000000));

    const auto& card = layout.card;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20E1220), card.getY(), juce::Colour (0xF2060A12),
                                                       card.getBottom()));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 10.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText (synthName, layout.nameLine, juce::Justification::centredLeft, true);

    VoiceStyle::drawCloseIcon (g, layout.closeButton, closeHover);

    g.setColour (accent);
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    // The title follows the flag and not the steps: a "No MPE" hint that was split at its commas
    // still gets the pitch-wheel title.
    g.drawText (pitchWheelGuide ? "PITCH WHEEL SETUP" : "MPE SETUP GUIDE", layout.titleLine, juce::Justification::centredLeft, true);

    const float left = card.getX() + kMargin * s;
    float rowTop = layout.firstRowY;

    for (int i = 0; i < steps.size(); ++i)
    {
        const float rowHeight = layout.rowHeights[(size_t) i];
        const juce::Rectangle<float> badge (left, rowTop + 10.0f * s, kBadge * s, kBadge * s);
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        g.fillEllipse (badge);
        g.setColour (accent);
        g.drawEllipse (badge, 1.0f);
        g.setFont (VoiceStyle::juraSemiBold (12.0f));
        g.drawText (juce::String (i + 1), badge.toType<int>(), juce::Justification::centred, false);

        // The row height includes 20 of padding at scale 1: the box starts 10 below the row's top
        // and ends 10 above its bottom, so text and badge share the same top edge.
        const juce::Rectangle<float> textBox (left + kTextIndent * s, rowTop + 10.0f * s, kTextWidth * s, rowHeight - 20.0f * s);
        stepLayout (steps[i], kTextWidth * s, juce::Colours::white.withAlpha ((juce::uint8) 230))
            .draw (g, textBox.toType<int>().toFloat());

        // The divider separates two steps, so the last row has none.
        if (i < steps.size() - 1)
        {
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (juce::Rectangle<float> (textBox.getX(), rowTop + rowHeight - 1.0f,
                                                left + kContentWidth * s - textBox.getX(), 1.0f));
        }

        rowTop += rowHeight;
    }

    paintOkButton (g, accent);
}

// Works from okArea, which paint must have set for the current layout before calling this.
void MpeGuideDialog::paintOkButton (juce::Graphics& g, juce::Colour accent) const
{
    // Corners in plain pixels: two cut diagonally, two rounded.
    const auto b = okArea;
    const float cut = 6.0f, round = 3.0f;
    juce::Path outline;
    outline.startNewSubPath (b.getX() + round, b.getY());
    outline.lineTo (b.getRight() - cut, b.getY());
    outline.lineTo (b.getRight(), b.getY() + cut);
    outline.lineTo (b.getRight(), b.getBottom() - round);
    outline.quadraticTo (b.getRight(), b.getBottom(), b.getRight() - round, b.getBottom());
    outline.lineTo (b.getX() + cut, b.getBottom());
    outline.lineTo (b.getX(), b.getBottom() - cut);
    outline.lineTo (b.getX(), b.getY() + round);
    outline.quadraticTo (b.getX(), b.getY(), b.getX() + round, b.getY());
    outline.closeSubPath();

    // Hovering brightens the button: its gradient then runs from the full accent to 0.83 of it,
    // instead of from 0.91 down to 0.71.
    const auto top = okHover ? accent : darkenedRgb (accent, 0.9090909f);
    const auto bottom = okHover ? darkenedRgb (accent, 0.8333333f) : darkenedRgb (accent, 0.71428573f);
    g.setGradientFill (juce::ColourGradient::vertical (top, b.getY(), bottom, b.getBottom()));
    g.fillPath (outline);
    g.setColour (darkenedRgb (accent, 0.6666667f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The button is kOkWidth * scale wide, so this division gives the UI scale back. The highlight
    // then runs from 4 to 93 of the 100 units, which at scale 1 stops it short of the corner cut
    // at 94.
    const float s = b.getWidth() / kOkWidth;
    g.fillRect (juce::Rectangle<float> (b.getX() + 4.0f * s, b.getY(), (kOkWidth - 11.0f) * s, 1.2f));

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("OK", b, juce::Justification::centred, false);
}

void MpeGuideDialog::mouseMove (const juce::MouseEvent& e)
{
    const bool overClose = closeArea.contains (e.position);
    const bool overOk = okArea.contains (e.position);
    // Compared before the flags are overwritten, so that moves within the same area cause no
    // repaint.
    const bool changed = overClose != closeHover || overOk != okHover;
    closeHover = overClose;
    okHover = overOk;

    const juce::MouseCursor wanted (overClose || overOk ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (getMouseCursor() != wanted)
        setMouseCursor (wanted);

    if (changed)
        repaint();
}

// No further mouseMove arrives once the pointer has left, so the hover flags and the cursor are
// reset here.
void MpeGuideDialog::mouseExit (const juce::MouseEvent&)
{
    const bool wasHovering = closeHover || okHover;
    closeHover = okHover = false;

    if (wasHovering)
        repaint();

    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// Acts on the press, not the release. A press on the card outside both buttons does nothing.
void MpeGuideDialog::mouseDown (const juce::MouseEvent& e)
{
    if (closeArea.contains (e.position) || okArea.contains (e.position) || ! cardArea.contains (e.position))
        close();
}

bool MpeGuideDialog::keyPressed (const juce::KeyPress& key)
{
    // Shift+Return and the like stay free for whatever else wants them.
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());

    if (plain && (key.getKeyCode() == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::returnKey))
    {
        close();
        return true;
    }

    // An unhandled key is reported as such, so that JUCE can offer it to the parent components.
    return false;
}

// Without an onClose this does nothing and the dialog stays up, since nothing here hides it.
void MpeGuideDialog::close()
{
    if (onClose)
        onClose();
}
