#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The first-run choice of output mode, drawn over its owner's whole area: two cards side by
    side, MPE and pitch wheel, each with what it offers and which synths it suits.

    A click on a card calls onChoice (0 MPE, 1 pitch wheel) every time; the dialog never closes
    itself and ignores the keyboard, so the owner removes it once it has a choice. The cards'
    places are known only after the first paint; a click before that finds no card.
*/
class ModeOnboardingDialog : public juce::Component
{
public:
    ModeOnboardingDialog() = default;
    ~ModeOnboardingDialog() override = default;

    enum Choice { choiceMpe = 0, choicePitchWheel = 1 };

    std::function<void (int)> onChoice;

    juce::Rectangle<float> getMpeCardBounds() const noexcept          { return mpeCardBounds; }
    juce::Rectangle<float> getPitchWheelCardBounds() const noexcept   { return pitchWheelCardBounds; }
    /** The coloured rule under the title, where paint draws it. */
    juce::Rectangle<float> getTitleRuleBounds() const;
    bool isMpeHovered() const noexcept                                { return mpeHovered; }
    bool isPitchWheelHovered() const noexcept                         { return pitchWheelHovered; }

    /** Mouse input in the dialog's own coordinates. */
    void pointerMoved (juce::Point<float> position);
    void pointerPressed (juce::Point<float> position);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<float> mpeCardBounds, pitchWheelCardBounds;
    bool mpeHovered = false, pitchWheelHovered = false;

    juce::Rectangle<float> cardBounds() const;
    void paintChoiceCard (juce::Graphics&, juce::Rectangle<float> r, int choice, float scale) const;
    void paintBullet (juce::Graphics&, juce::Rectangle<float> card, float y, const juce::String& text,
                      juce::Colour bulletColour, float scale) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeOnboardingDialog)
};
