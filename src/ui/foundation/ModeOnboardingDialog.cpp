/*
 * Draws a modal-looking card with two choices and reports which one is pressed. Painting does the
 * layout too: it works out the two choice rectangles from the component's size and the interface
 * scale and stores them, and the pointer methods test positions against those stored rectangles.
 * Moving the pointer updates two hover flags and asks for a repaint, which then reads the flags to
 * pick colours. Pressing changes no state here; it just passes the choice to the callback. There
 * are no child components, so the buttons are part of the picture.
 */
#include "ui/foundation/ModeOnboardingDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Sizes at scale 1, multiplied by the interface scale where they are used, except kMargin, which
// is taken off as it stands. It counts both sides together, so at least 16 stay free at each edge.
constexpr float kMaxCardWidth = 720.0f;
constexpr float kMaxCardHeight = 520.0f;
constexpr float kMargin = 32.0f;
constexpr float kColumnInset = 30.0f;
constexpr float kCardGap = 16.0f;

const juce::Colour kPitchWheelTitle { 0xffb9c6d8 };
const juce::Colour kPitchWheelBullet { 0xff64748b };
const juce::Colour kPitchWheelHot { 0xff4a5a70 };
const juce::Colour kCaution { 0x99fbbf24 };

// The words of one choice card. They turn into framework strings through plain char pointers, so
// keep them to ASCII. Leading blanks in the caution are not decoration: their width becomes the
// gap after the warning sign.
struct CardText
{
    const char* title;
    const char* bullets[4];
    const char* examples;
    const char* caution;
    const char* buttonLabel;
};

const CardText& cardText (int choice)
{
    static const CardText cards[2] = {
        { "MPE (Polyphonic)",
          { "Each note bends independently", "Pressure, slide & pan per note", "Chords with different bends",
            "Full Norvalento expression" },
          "Vital, Serum 2, Pigments, Surge XT, Phase Plant",
          "  Requires MPE-compatible synths",
          "Select MPE" },
        { "Pitch Wheel",
          { "Notes + pitch wheel on ch 1", "One shared bend for all notes", "Best for leads & bass lines",
            "Works with any synth" },
          "Kontakt, Massive, Sylenth1, Diva - any synth",
          "  Match your synth's pitch bend range",
          "Select Pitch Wheel" },
    };
    // Any value other than choiceMpe yields the pitch wheel texts, so the index stays inside the
    // array.
    return cards[choice == ModeOnboardingDialog::choiceMpe ? 0 : 1];
}

juce::Rectangle<float> reducedForOutline (juce::Rectangle<float> r)
{
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
             juce::jmax (r.getHeight() - 1.0f, 0.0f) };
}

/** The warning sign, drawn as a vector because the interface's typefaces have no such glyph:
    a rounded triangle outline with an exclamation mark, sized to the font's cap height. */
float drawWarningSign (juce::Graphics& g, juce::Point<float> topLeft, const juce::Font& font)
{
    const float size = font.getAscent() * 0.95f;
    // Puts the foot of the triangle on the text's baseline. With an ascent of 10 the size is 9.5,
    // the top lies 0.5 below the text's top and the bottom at 10.
    const float top = topLeft.y + font.getAscent() - size;
    const juce::Rectangle<float> box (topLeft.x, top, size * 1.1f, size);

    juce::Path triangle;
    triangle.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
    g.strokePath (triangle, juce::PathStrokeType (juce::jmax (1.0f, size * 0.1f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));

    // The mark's parts are fractions of the sign's height: the bar runs from 0.34 to 0.70 and the
    // dot is centred at 0.83, which leaves a gap between them. The minimum of 1 keeps the strokes
    // visible at small font sizes.
    const float stroke = juce::jmax (1.0f, size * 0.12f);
    g.fillRect (juce::Rectangle<float> (stroke, size * 0.36f).withCentre ({ box.getCentreX(), box.getY() + size * 0.52f }));
    g.fillEllipse (juce::Rectangle<float> (stroke * 1.1f, stroke * 1.1f)
                       .withCentre ({ box.getCentreX(), box.getY() + size * 0.83f }));

    // The caller needs the width to start its words to the right of the sign.
    return box.getWidth();
}
} // namespace

//==============================================================================
void ModeOnboardingDialog::pointerMoved (juce::Point<float> position)
{
    const bool overMpe = mpeCardBounds.contains (position);
    const bool overPitchWheel = pitchWheelCardBounds.contains (position);

    // Mouse moves come in a stream; without this return each one would repaint the whole dialog,
    // shadow and gradients included.
    if (overMpe == mpeHovered && overPitchWheel == pitchWheelHovered)
        return;

    mpeHovered = overMpe;
    pitchWheelHovered = overPitchWheel;
    setMouseCursor (overMpe || overPitchWheel ? juce::MouseCursor::PointingHandCursor
                                              : juce::MouseCursor::NormalCursor);
    repaint();
}

void ModeOnboardingDialog::pointerPressed (juce::Point<float> position)
{
    // The choices start at 0, so "no card" has to be negative. A press between or outside the
    // cards leaves it at -1 and calls nothing.
    int choice = -1;

    if (mpeCardBounds.contains (position))
        choice = choiceMpe;
    else if (pitchWheelCardBounds.contains (position))
        choice = choicePitchWheel;

    // The owner may delete the dialog inside the callback: call a copy and touch nothing after.
    if (choice >= 0)
        if (auto callback = onChoice)
            callback (choice);
}

void ModeOnboardingDialog::mouseMove (const juce::MouseEvent& e)   { pointerMoved (e.position); }
void ModeOnboardingDialog::mouseDown (const juce::MouseEvent& e)   { pointerPressed (e.position); }

//==============================================================================
juce::Rectangle<float> ModeOnboardingDialog::cardBounds() const
{
    // The card is centred and gives way to a small window. At scale 1 in an area of 1000 by 500,
    // the width is 720 starting at 140, while the height is limited to 468 starting at 16.
    const float s = Settings::get().getUiScale();
    const float W = (float) getWidth(), H = (float) getHeight();
    const float cw = juce::jmin (W - kMargin, kMaxCardWidth * s);
    const float ch = juce::jmin (H - kMargin, kMaxCardHeight * s);
    return { W / 2.0f - cw / 2.0f, H / 2.0f - ch / 2.0f, cw, ch };
}

juce::Rectangle<float> ModeOnboardingDialog::getTitleRuleBounds() const
{
    const float s = Settings::get().getUiScale();
    const auto card = cardBounds();
    // Worked out afresh from the card, so it needs no earlier paint. With a card 720 wide at scale
    // 1 the rule starts 332 in from the card's left edge. Its thickness of 2 does not scale.
    return { card.getX() + (card.getWidth() - 56.0f * s) * 0.5f, card.getY() + 62.0f * s, 56.0f * s, 2.0f };
}

void ModeOnboardingDialog::paint (juce::Graphics& g)
{
    const float s = Settings::get().getUiScale();
    const auto accent = ThemeStore::get().getAccent();

    // A translucent fill: the owner's content stays visible, dimmed, around the card.
    g.fillAll (juce::Colour (0xb8060a12));

    const auto card = cardBounds();
    const float cw = card.getWidth();
    const float x = card.getX(), y = card.getY();

    // The shadow goes down before the card, which then covers its inner part and leaves the soft
    // rim, shifted downwards.
    juce::DropShadow (juce::Colour (0xa0000000), (int) (22.0f * s), { 0, (int) (8.0f * s) })
        .drawForRectangle (g, card.toNearestInt());

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff161d2b), card.getY(),
                                                       juce::Colour (0xff0a0e18), card.getBottom()));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (reducedForOutline (card), 12.0f, 1.0f);
    g.setColour (juce::Colour (0x14ffffff));
    // A faint light line just under the top edge. Its inset of 14 keeps it clear of the corners,
    // whose radius is 12.
    g.fillRect (juce::Rectangle<float> (x + 14.0f, y + 1.0f, cw - 28.0f, 1.0f));

    const float L = x + kColumnInset * s;
    const float B = cw - 2.0f * kColumnInset * s;

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraBold (26.0f));
    g.drawText ("Output Mode", juce::Rectangle<float> (L, y + 24.0f * s, B, 32.0f * s).toType<int>(),
                juce::Justification::centred, true);

    g.setColour (accent.withAlpha ((juce::uint8) 0x8c));
    g.fillRect (getTitleRuleBounds());

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    g.setFont (VoiceStyle::juraMedium (13.5f));
    g.drawText ("Choose how Norvalento sends MIDI to your synth.",
                juce::Rectangle<float> (L, y + 76.0f * s, B, 20.0f * s).toType<int>(), juce::Justification::centred, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.setFont (VoiceStyle::juraMedium (11.5f));
    g.drawText ("You can change this anytime from the header mode pill.",
                juce::Rectangle<float> (L, y + 98.0f * s, B, 16.0f * s).toType<int>(), juce::Justification::centred, true);

    const float top = y + 124.0f * s;
    // Two equal columns with the gap between them. For a card 720 wide at scale 1 the inner width
    // is 660, each column gets 322, and the second starts 338 after the first, ending exactly at
    // 660.
    const float k = (B - kCardGap * s) * 0.5f;
    const float cardHeight = card.getBottom() - top - 20.0f * s;

    // These fields are also the hit areas for the pointer, so a new size or scale reaches hovering
    // and pressing with the next paint. Set them before the cards are drawn from them.
    mpeCardBounds = { L, top, k, cardHeight };
    pitchWheelCardBounds = { L + k + kCardGap * s, top, k, cardHeight };

    paintChoiceCard (g, mpeCardBounds, choiceMpe, s);
    paintChoiceCard (g, pitchWheelCardBounds, choicePitchWheel, s);
}

// Lays the card out from both ends: title, bullets, examples and caution advance y from the top,
// while the button is measured from the bottom. Spare height therefore falls between the caution
// and the button. At scale 1 the caution's box ends 214 below the card's top, and the button
// starts 48 above its bottom.
void ModeOnboardingDialog::paintChoiceCard (juce::Graphics& g, juce::Rectangle<float> r, int choice, float s) const
{
    const bool isMpe = choice == choiceMpe;
    const bool hovered = isMpe ? mpeHovered : pitchWheelHovered;
    const auto accent = ThemeStore::get().getAccent();
    const auto& text = cardText (choice);

    const auto titleColour = isMpe ? accent : kPitchWheelTitle;
    const auto bulletColour = isMpe ? accent : kPitchWheelBullet;

    // Both are black at different opacity; the hovered card is darkened less and so looks lit.
    g.setColour (juce::Colour (hovered ? 0x30000000 : 0x46000000));
    g.fillRoundedRectangle (r, 8.0f);

    if (hovered)
        g.setColour (isMpe ? accent.withAlpha ((juce::uint8) 0x8c) : kPitchWheelHot);
    else
        g.setColour (juce::Colour (0x22ffffff));

    g.drawRoundedRectangle (reducedForOutline (r), 8.0f, 1.0f);

    const float p = 20.0f * s;
    const float iw = r.getWidth() - 40.0f * s;
    float y = r.getY() + 18.0f * s;

    g.setColour (titleColour);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText (text.title, juce::Rectangle<float> (r.getX(), y, r.getWidth(), 24.0f * s).toType<int>(),
                juce::Justification::centred, true);
    y += 30.0f * s;

    for (const char* bullet : text.bullets)
    {
        paintBullet (g, r, y, bullet, bulletColour, s);
        // Rows are 20 high at scale 1, so this step leaves 4 between them.
        y += 24.0f * s;
    }

    y += 8.0f * s;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x61));
    g.setFont (VoiceStyle::juraMedium (11.5f));
    // Wraps to two lines at most and may squeeze the letters to 85% of their width before cutting
    // text off.
    g.drawFittedText (text.examples, juce::Rectangle<float> (r.getX() + p, y, iw, 30.0f * s).toType<int>(),
                      juce::Justification::topLeft, 2, 0.85f);
    y += 34.0f * s;

    const auto cautionFont = VoiceStyle::juraMedium (11.0f);
    const auto cautionBox = juce::Rectangle<float> (r.getX() + p, y, iw, 28.0f * s).toType<int>();
    // The sign is painted in whatever colour is current, so this must come before it; the words
    // then share the colour.
    g.setColour (kCaution);
    g.setFont (cautionFont);
    const float signWidth = drawWarningSign (g, cautionBox.getTopLeft().toFloat(), cautionFont);

    // Fitted text drops leading blanks, so the blanks between sign and words become an indent.
    const juce::String caution (text.caution);
    const auto words = caution.trimStart();
    // The difference in length is the number of leading blanks, two in both texts, measured in the
    // font that draws the words. The indent is rounded up so the words cannot creep towards the
    // sign: a sign of 10.45 and a gap of 5 indent by 16.
    const float gap = cautionFont.getStringWidthFloat (caution.substring (0, caution.length() - words.length()));
    g.drawFittedText (words, cautionBox.withTrimmedLeft ((int) std::ceil (signWidth + gap)),
                      juce::Justification::topLeft, 2, 0.85f);

    // Just a picture of a button: a press anywhere on the card makes the choice, and hovering
    // anywhere on it lights the button.
    const juce::Rectangle<float> button (r.getX() + p, r.getBottom() - 34.0f * s - 14.0f * s, iw, 34.0f * s);

    if (hovered)
    {
        // The gradient and the outline both derive from this one colour, so a different theme
        // accent carries through the MPE button.
        const auto base = isMpe ? accent : kPitchWheelHot;
        g.setGradientFill (juce::ColourGradient::vertical (base, button.getY(),
                                                           scaleDialogColour (base, 1.0 / 1.45), button.getBottom()));
        g.fillRoundedRectangle (button, 6.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
        g.fillRect (juce::Rectangle<float> (button.getX() + 6.0f, button.getY(), button.getWidth() - 12.0f, 1.0f));
        g.setColour (scaleDialogColour (base, 0.625));
        g.drawRoundedRectangle (reducedForOutline (button), 6.0f, 1.0f);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1b2438), button.getY(),
                                                           juce::Colour (0xff121a2b), button.getBottom()));
        g.fillRoundedRectangle (button, 6.0f);
        g.setColour (isMpe ? accent.withAlpha ((juce::uint8) 0x73) : juce::Colour (0xff3a465c));
        g.drawRoundedRectangle (reducedForOutline (button), 6.0f, 1.0f);
        // Each branch ends by setting the label's colour, because the label is drawn after them
        // with the current one. Keep this last in the branch.
        g.setColour (isMpe ? accent : kPitchWheelTitle);
    }

    g.setFont (VoiceStyle::sairaSemiBold (13.5f));
    g.drawText (text.buttonLabel, button.toNearestInt(), juce::Justification::centred, true);
}

void ModeOnboardingDialog::paintBullet (juce::Graphics& g, juce::Rectangle<float> r, float y, const juce::String& text,
                                        juce::Colour bulletColour, float s) const
{
    // The same padding and inner width as in paintChoiceCard; change them together, or the bullets
    // lose their alignment with the examples and the button.
    const float p = 20.0f * s;
    const float iw = r.getWidth() - 40.0f * s;
    const float dot = 6.0f * s;

    g.setColour (bulletColour);
    // At scale 1 the dot spans 2 to 8 from the padding and the text starts at 16. Its centre lies
    // at 9.5, near the middle of the row of 20.
    g.fillEllipse (r.getX() + p + 2.0f * s, y + 6.5f * s, dot, dot);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xbd));
    g.setFont (VoiceStyle::juraMedium (13.5f));
    // Taking the indent off the width keeps the right edge at the padding: in a card 322 wide the
    // text starts at 36, is 266 wide and ends at 302. It stays on one line, squeezed to 82% at the
    // least.
    g.drawFittedText (text, juce::Rectangle<float> (r.getX() + p + 16.0f * s, y, iw - 16.0f * s, 20.0f * s).toType<int>(),
                      juce::Justification::centredLeft, 1, 0.82f);
}
