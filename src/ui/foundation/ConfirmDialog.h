#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A yes/no question drawn over its owner's whole area: a dimmed backdrop, a card with title and
    message, a cancel text and a confirm button (red when the action destroys something).

    Answers once through onResult: true for the confirm button or Return, false for cancel,
    Escape or a click on the backdrop. The owner removes and deletes the dialog in the callback.
*/
class ConfirmDialog : public juce::Component
{
public:
    ConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                   bool destructive, const juce::String& cancelText);
    ~ConfirmDialog() override = default;

    std::function<void (bool)> onResult;

    const juce::String& getTitle() const noexcept         { return title; }
    const juce::String& getMessage() const noexcept       { return message; }
    const juce::String& getConfirmText() const noexcept   { return confirmText; }
    const juce::String& getCancelText() const noexcept    { return cancelText; }
    bool isDestructive() const noexcept                   { return destructive; }

    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getConfirmButtonBounds() const;
    juce::Rectangle<float> getCancelButtonBounds() const;

    enum Hover { hoverNothing = 0, hoverCancel = 1, hoverConfirm = 2 };
    int getHover() const noexcept           { return hover; }
    bool hasAnswered() const noexcept       { return resultSent; }

    /** Mouse input in the dialog's own coordinates. */
    void pointerMoved (juce::Point<float> position);
    void pointerExited();
    void pointerPressed (juce::Point<float> position);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::String title, message, confirmText;
    juce::String cancelText;
    bool destructive = false;
    juce::int32 hover = hoverNothing;
    bool resultSent = false;

    void setHover (int newHover);
    void answer (bool confirmed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};
