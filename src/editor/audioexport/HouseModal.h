#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The modal card of the audio export: a dimmed layer over the whole editor with a card that
    holds a content component under a title, a cancel caption and, when it has a caption, a
    confirm button.

    It answers once through onResult: true from the confirm button or Return, false from the
    cancel caption, Escape or a click outside the card (unless dismissOnOutsideClick is cleared).
    Every key is consumed while it has the focus. Geometry is in unscaled pixels; the fonts come
    from the style kit. */
class HouseModal : public juce::Component
{
public:
    static constexpr float kSideMargin = 18.0f;
    static constexpr float kHeaderHeight = 44.0f;
    static constexpr float kFooterHeight = 52.0f;
    static constexpr float kCancelWidth = 80.0f;
    static constexpr float kConfirmWidth = 110.0f;
    static constexpr float kButtonHeight = 30.0f;
    static constexpr float kButtonRise = 44.0f;     // from the card's bottom to the buttons' top
    static constexpr float kButtonGap = 8.0f;

    enum Hover { hoverNothing = 0, hoverCancel = 1, hoverConfirm = 2 };

    /** Takes over the content; an empty confirm caption means there is no confirm button. */
    HouseModal (const juce::String& title, std::unique_ptr<juce::Component> content, const juce::String& confirmCaption,
                const juce::String& cancelCaption);
    ~HouseModal() override;

    std::function<void (bool)> onResult;
    bool dismissOnOutsideClick = true;

    /** Calls onResult with the answer, the first time only. */
    void resolve (bool confirmed);
    bool isResolved() const noexcept { return resolved; }

    juce::Component* getContent() const noexcept { return content.get(); }
    int getHover() const noexcept { return hover; }

    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getCancelArea() const;
    /** Empty without a confirm caption. */
    juce::Rectangle<float> getConfirmArea() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    juce::String title, confirmCaption, cancelCaption;
    std::unique_ptr<juce::Component> content;
    int hover = hoverNothing;
    bool resolved = false;

    bool hasConfirm() const noexcept { return confirmCaption.isNotEmpty(); }
    int hoverAt (juce::Point<float> position) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HouseModal)
};
