/*
 * Draws a modal question and turns mouse and key input into one yes or no answer. The card is
 * placed from the component's size and the UI scale, the confirm button from the card and the
 * cancel area from the confirm button; painting and hit testing both use these rectangles, so what
 * is drawn is what can be clicked. Presses and keys end in answer(), which lets one result
 * through. Hover state affects only colours and the cursor.
 */
#include "ui/foundation/ConfirmDialog.h"

#include "ui/foundation/DialogCardFrame.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
// Sizes are for a UI scale of 1; the bounds methods multiply them by the current scale.
constexpr float kCardWidth = 380.0f;
constexpr float kCardHeight = 150.0f;
constexpr float kInset = 18.0f;
constexpr float kConfirmWidth = 108.0f;
constexpr float kButtonHeight = 32.0f;
constexpr float kButtonBottomGap = 52.0f;
constexpr float kCancelWidth = 90.0f;
constexpr float kButtonGap = 8.0f;

const juce::Colour kDestructiveColour { 0xffd92626 };

float scaleFactor()
{
    // Read anew on each call, so a scale change moves the drawing and the click areas together.
    return Settings::get().getUiScale();
}
} // namespace

ConfirmDialog::ConfirmDialog (const juce::String& titleText, const juce::String& messageText,
                              const juce::String& confirmLabel, bool isDestructive, const juce::String& cancelLabel)
    : title (titleText), message (messageText), confirmText (confirmLabel), cancelText (cancelLabel),
      destructive (isDestructive)
{
    // Without this, the focus request in visibilityChanged() would be refused and keyPressed()
    // would not get Return or Escape.
    setWantsKeyboardFocus (true);
}

juce::Rectangle<float> ConfirmDialog::getCardBounds() const
{
    const float s = scaleFactor();
    const float w = kCardWidth * s, h = kCardHeight * s;
    // Centred across, but with 45% of the spare height above it, so it sits a little high. In an
    // 800 by 600 owner at scale 1 the card starts at (210, 202.5).
    return { ((float) getWidth() - w) * 0.5f, ((float) getHeight() - h) * 0.45f, w, h };
}

juce::Rectangle<float> ConfirmDialog::getConfirmButtonBounds() const
{
    const float s = scaleFactor();
    const auto card = getCardBounds();
    // Measured back from the card's right and bottom edges. With the card at (210, 202.5) and
    // scale 1, x is 210 + 380 - 18 - 108 = 464 and y is 202.5 + 150 - 52 = 300.5.
    return { card.getX() + kCardWidth * s - kInset * s - kConfirmWidth * s,
             card.getY() + kCardHeight * s - kButtonBottomGap * s,
             kConfirmWidth * s, kButtonHeight * s };
}

juce::Rectangle<float> ConfirmDialog::getCancelButtonBounds() const
{
    const float s = scaleFactor();
    const auto confirm = getConfirmButtonBounds();
    // Hangs off the left side of the confirm button with the gap between them: 464 - 90 - 8 = 366
    // at scale 1. Moving or resizing the confirm button therefore moves this area too.
    return { confirm.getX() - kCancelWidth * s - kButtonGap * s, confirm.getY(), kCancelWidth * s,
             confirm.getHeight() };
}

//==============================================================================
void ConfirmDialog::setHover (int newHover)
{
    // Mouse moves arrive in quick succession; a repaint is needed only when the hovered part
    // changes.
    if (hover == newHover)
        return;

    hover = newHover;
    setMouseCursor (hover != hoverNothing ? juce::MouseCursor::PointingHandCursor
                                          : juce::MouseCursor::NormalCursor);
    repaint();
}

void ConfirmDialog::pointerMoved (juce::Point<float> position)
{
    if (getCancelButtonBounds().contains (position))
        setHover (hoverCancel);
    else if (getConfirmButtonBounds().contains (position))
        setHover (hoverConfirm);
    else
        setHover (hoverNothing);
}

void ConfirmDialog::pointerExited()
{
    setHover (hoverNothing);
}

void ConfirmDialog::pointerPressed (juce::Point<float> position)
{
    // A press inside the card but off both buttons does nothing; one outside the card counts as
    // cancel. The answer goes out on the press, not on the release.
    if (getConfirmButtonBounds().contains (position))
        answer (true);
    else if (getCancelButtonBounds().contains (position) || ! getCardBounds().contains (position))
        answer (false);
}

void ConfirmDialog::answer (bool confirmed)
{
    if (resultSent)
        return;

    // Set before the callback runs, so an answer arriving from within it is ignored. It is set
    // even when onResult is empty, so onResult has to be assigned before the dialog can take
    // input.
    resultSent = true;

    // The owner usually deletes the dialog inside the callback, so call a copy of it and touch
    // nothing afterwards.
    if (auto callback = onResult)
        callback (confirmed);
}

void ConfirmDialog::mouseMove (const juce::MouseEvent& e)   { pointerMoved (e.position); }
void ConfirmDialog::mouseExit (const juce::MouseEvent&)     { pointerExited(); }
void ConfirmDialog::mouseDown (const juce::MouseEvent& e)   { pointerPressed (e.position); }

void ConfirmDialog::visibilityChanged()
{
    // Focus is taken only on becoming visible; hiding the dialog also calls this method and must
    // not pull focus back.
    if (isVisible())
        grabKeyboardFocus();
}

bool ConfirmDialog::keyPressed (const juce::KeyPress& key)
{
    // Every key is consumed so that nothing reaches the editor behind the dialog.
    if (hasNoAnswerBlockingModifiers (key))
    {
        // The key code does not include modifiers, so the check above is what makes Shift+Return
        // do nothing; that press is still consumed.
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
            answer (false);
        else if (key.getKeyCode() == juce::KeyPress::returnKey)
            answer (true);
    }

    return true;
}

//==============================================================================
void ConfirmDialog::paint (juce::Graphics& g)
{
    const float s = scaleFactor();
    const auto card = getCardBounds();
    const float x = card.getX(), y = card.getY(), w = card.getWidth();

    // The backdrop and card go first because the texts and buttons are painted over them.
    paintDialogCardFrame (g, getLocalBounds(), card);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    // At scale 1 the title takes 14 to 38 below the card's top, the message 44 to 78, and the
    // button starts at 98, so a taller text box runs into the next one.
    g.drawText (title, juce::Rectangle<float> (x + kInset * s, y + 14.0f * s, w - 2 * kInset * s, 24.0f * s).toType<int>(),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (VoiceStyle::juraMedium (12.5f));
    // Two lines at the most; the text is squeezed or cut to fit that box.
    g.drawFittedText (message,
                      juce::Rectangle<float> (x + kInset * s, y + 44.0f * s, w - 2 * kInset * s, 34.0f * s).toType<int>(),
                      juce::Justification::topLeft, 2);

    // The cancel choice is text only.
    g.setColour (hover == hoverCancel ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (VoiceStyle::juraMedium (12.5f));
    g.drawText (cancelText, getCancelButtonBounds().toNearestInt(), juce::Justification::centred, true);

    const auto button = getConfirmButtonBounds();
    const auto base = destructive ? kDestructiveColour : ThemeStore::get().getAccent();
    // At rest the top of the gradient is dimmed to about 87%, so hovering can brighten it to the
    // full base colour without going above it. For the red channel 217 that is 188 at rest and 217
    // when hovered.
    const double brightness = hover == hoverConfirm ? 1.0 : 1.0 / 1.15;

    g.setGradientFill (juce::ColourGradient::vertical (scaleDialogColour (base, brightness), button.getY(),
                                                       scaleDialogColour (base, 2.0 / 3.0), button.getBottom()));
    g.fillRoundedRectangle (button, 5.0f);

    // The cast chooses the withAlpha overload that takes 0 to 255 instead of the one that takes a
    // fraction from 0 to 1.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.fillRect (juce::Rectangle<float> (button.getX() + 5.0f, button.getY(), button.getWidth() - 10.0f, 1.0f));

    g.setColour (scaleDialogColour (base, 1.0 / 1.55));
    g.drawRoundedRectangle ({ button.getX() + 0.5f, button.getY() + 0.5f, juce::jmax (button.getWidth() - 1.0f, 0.0f),
                              juce::jmax (button.getHeight() - 1.0f, 0.0f) },
                            5.0f, 0.8f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (confirmText, button.toNearestInt(), juce::Justification::centred, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hover == hoverConfirm ? 191 : 115)));
    g.setFont (VoiceStyle::juraMedium (9.0f));
    // The key hint sits below the button, in the 20 scaled units left between it and the card's
    // bottom edge.
    g.drawText ("Enter", juce::Rectangle<float> (button.getX(), button.getBottom() + 3.0f, button.getWidth(), 11.0f * s).toType<int>(),
                juce::Justification::centred, true);
}
