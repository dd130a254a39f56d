/*
 * Covers its whole area with a dark backdrop and draws a centred card around a content component,
 * with a cancel caption and an optional confirm button. The buttons are not child components:
 * paint draws them and the mouse handlers test against the same computed rectangles. Clicks and
 * keys all end in resolve, which reports one answer through onResult. The modal does not hide or
 * remove itself, so that is up to whoever receives the answer.
 */
#include "editor/audioexport/HouseModal.h"

#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kBackdrop { 0xB8060A12 };
const juce::Colour kCardFillTop { 0xF20E1220 };
const juce::Colour kCardFillBottom { 0xF2060A12 };
const juce::Colour kCardOutline { 0xFF334155 };
const juce::Colour kCardSheen { 0x12FFFFFF };
const juce::Colour kCancelIdle { 0xFF64748B };
constexpr float kCardRadius = 6.0f;
constexpr float kButtonRadius = 5.0f;
constexpr float kSheenInset = 6.0f;
constexpr float kTitleTop = 12.0f;
constexpr float kTitleHeight = 22.0f;

juce::Colour scaledRgb (juce::Colour colour, float factor)
{
    // Cuts the fraction and clamps to the byte range: 100 scaled by 2/3 gives 66, and a factor
    // above 1 stops at 255. Alpha is passed on unscaled.
    const auto scale = [factor] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) c * factor)); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}
} // namespace

HouseModal::HouseModal (const juce::String& titleText, std::unique_ptr<juce::Component> contentComponent,
                        const juce::String& confirmText, const juce::String& cancelText)
    : title (titleText), confirmCaption (confirmText), cancelCaption (cancelText), content (std::move (contentComponent))
{
    setWantsKeyboardFocus (true);

    if (content != nullptr)
        addAndMakeVisible (*content);
}

HouseModal::~HouseModal() = default;

void HouseModal::resolve (bool confirmed)
{
    if (resolved)
        return;

    // Set before the callback runs, so a click, a key or a callback that leads back here cannot
    // report a second answer.
    resolved = true;

    if (onResult != nullptr)
        onResult (confirmed);
}

juce::Rectangle<float> HouseModal::getCardBounds() const
{
    // The card grows from the content's own size, so the content must be sized before the modal is
    // laid out. Nothing is cached: painting, layout and hit tests each compute the card afresh and
    // therefore agree.
    const float contentWidth = content != nullptr ? (float) content->getWidth() : 0.0f;
    const float contentHeight = content != nullptr ? (float) content->getHeight() : 0.0f;
    const float w = contentWidth + 2.0f * kSideMargin;
    const float h = contentHeight + kHeaderHeight + kFooterHeight;
    return { ((float) getWidth() - w) * 0.5f, ((float) getHeight() - h) * 0.5f, w, h };
}

juce::Rectangle<float> HouseModal::getCancelArea() const
{
    const auto card = getCardBounds();
    float right = card.getRight() - kSideMargin;

    // Cancel sits to the left of the confirm button, or takes its place at the right edge when
    // there is none.
    if (hasConfirm())
        right -= kConfirmWidth + kButtonGap;

    return { right - kCancelWidth, card.getBottom() - kButtonRise, kCancelWidth, kButtonHeight };
}

juce::Rectangle<float> HouseModal::getConfirmArea() const
{
    if (! hasConfirm())
        return {};

    const auto card = getCardBounds();
    return { card.getRight() - kSideMargin - kConfirmWidth, card.getBottom() - kButtonRise, kConfirmWidth, kButtonHeight };
}

int HouseModal::hoverAt (juce::Point<float> position) const
{
    if (hasConfirm() && getConfirmArea().contains (position))
        return hoverConfirm;

    if (getCancelArea().contains (position))
        return hoverCancel;

    return hoverNothing;
}

void HouseModal::mouseMove (const juce::MouseEvent& e)
{
    const int newHover = hoverAt (e.position);

    // Mouse moves arrive in quick succession; only a change of target is worth a new cursor and a
    // repaint.
    if (newHover == hover)
        return;

    hover = newHover;
    setMouseCursor (hover != hoverNothing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HouseModal::mouseExit (const juce::MouseEvent&)
{
    hover = hoverNothing;
    repaint();
}

void HouseModal::mouseDown (const juce::MouseEvent& e)
{
    // A click on the card beside the buttons does nothing. One on the backdrop counts as cancel,
    // but only when dismissOnOutsideClick is set.
    if (hasConfirm() && getConfirmArea().contains (e.position))
        resolve (true);
    else if (getCancelArea().contains (e.position))
        resolve (false);
    else if (! getCardBounds().contains (e.position) && dismissOnOutsideClick)
        resolve (false);
}

void HouseModal::visibilityChanged()
{
    // Focus can only be taken once the component is really on screen, and being visible is not
    // enough for that while a parent is hidden. Without focus, Escape and Return would not arrive
    // here.
    if (isVisible() && isShowing())
        grabKeyboardFocus();
}

bool HouseModal::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Escape and Return count only without Shift, Ctrl or Alt.
    const bool plain = ! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown());

    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        resolve (false);
    else if (plain && key.getKeyCode() == juce::KeyPress::returnKey && hasConfirm())
        resolve (true);

    // Every key is reported as handled, even those that do nothing, so none travels on to the
    // components behind the card.
    return true;
}

void HouseModal::resized()
{
    if (content == nullptr)
        return;

    const auto card = getCardBounds();
    // Only the position is set, as the card takes its size from the content. Content that changes
    // size later needs another resized call to be centred again.
    content->setTopLeftPosition (juce::roundToInt (card.getX() + kSideMargin), juce::roundToInt (card.getY() + kHeaderHeight));
}

void HouseModal::paint (juce::Graphics& g)
{
    g.fillAll (kBackdrop);

    const auto card = getCardBounds();
    g.setGradientFill (juce::ColourGradient (kCardFillTop, 0.0f, card.getY(), kCardFillBottom, 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, kCardRadius);
    g.setColour (kCardOutline);
    // Moved in by half a pixel so that the 1 pixel outline falls on whole pixels and stays inside
    // the card.
    g.drawRoundedRectangle (card.reduced (0.5f), kCardRadius, 1.0f);
    g.setColour (kCardSheen);
    g.fillRect (card.getX() + kSheenInset, card.getY(), card.getWidth() - 2.0f * kSheenInset, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (17.0f));
    g.drawText (title, juce::Rectangle<float> (card.getX() + kSideMargin, card.getY() + kTitleTop,
                                               card.getWidth() - 2.0f * kSideMargin, kTitleHeight),
                juce::Justification::centredLeft, true);

    g.setFont (VoiceStyle::juraMedium (12.5f));
    g.setColour (hover == hoverCancel ? juce::Colours::white : kCancelIdle);
    g.drawText (cancelCaption, getCancelArea(), juce::Justification::centred, false);

    if (! hasConfirm())
        return;

    const auto area = getConfirmArea();
    const bool hovered = hover == hoverConfirm;
    const auto accent = ThemeStore::get().getAccent();
    // The button shades from two thirds of the accent at the top to slightly under the full accent
    // at the bottom; hovering raises the bottom to the full accent.
    const auto top = scaledRgb (accent, 2.0f / 3.0f);
    const auto bottom = hovered ? accent : scaledRgb (accent, 1.0f / 1.15f);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, kButtonRadius);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2E));
    g.fillRect (area.getX() + 5.0f, area.getY(), 100.0f, 1.0f);
    g.setColour (scaledRgb (accent, 1.0f / 1.55f));
    // The outline's 109 x 29 and the 100 pixel highlight above are fixed numbers. They do not
    // follow kConfirmWidth or kButtonHeight, so a new button size means changing them too.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, 109.0f, 29.0f, kButtonRadius, 0.8f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (confirmCaption, area, juce::Justification::centred, false);

    // The key hint below the button brightens on hover: the alpha goes from 115 (0.45 x 255,
    // rounded) to 191.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (255.0f * (hovered ? 0.75f : 0.45f))));
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.drawText ("Enter", juce::Rectangle<float> (area.getX(), area.getY() + 33.0f, kConfirmWidth, 11.0f),
                juce::Justification::centred, false);
}
