#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The right half of the Follow / Reveal pair: an eye, half drawn and half faded, lit in the
    accent while reveal mode is on. Any button's press fires. */
class RevealButton : public ToolbarWidget
{
public:
    RevealButton() : ToolbarWidget (juce::CharPointer_UTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback")) {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The eye's outline and its pupil, in the 24-unit design box. */
    static juce::Path makeEyeOutline();
    static juce::Path makePupil();

    bool lit = false;
    std::function<void()> onClick;
};
