#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A text button of the generator dialogs that can glow in a colour: lit while its choice is
    active, and glowing for as long as the mouse button is held on it. */
class GlowButton : public juce::Component
{
public:
    GlowButton();
    ~GlowButton() override = default;

    std::function<void()> onClick;

    void setText (const juce::String& newText);
    void setGlowColour (juce::Colour newColour);
    /** A tag for the owner; the button never reads it. */
    void setMode (int newMode);
    /** Lit: drawn glowing as a choice that is on. */
    void setLit (bool shouldBeLit = true);

    const juce::String& getText() const noexcept   { return text; }
    bool isLit() const noexcept                    { return lit; }
    juce::Colour getGlowColour() const noexcept    { return glowColour; }
    int getMode() const noexcept                   { return mode; }

    /** Paints the button as it looks with the given mouse state. */
    void paintButton (juce::Graphics&, bool hovered, bool pressed) const;

    /** A mouse release at a position in the button's own coordinates: clicks when the button
        is enabled and the release lies inside it. */
    void pointerReleased (juce::Point<float> position);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String text;
    bool lit = false;
    juce::Colour glowColour { 0xff22c55e };
    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowButton)
};
