#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar button that shows or hides the docked mixer panel: three faders, lit in the
    skin's accent while the panel is shown. A release inside, with any mouse button, clicks. */
class MixerNavButton : public ToolbarWidget
{
public:
    MixerNavButton() : ToolbarWidget ("Mixer") {}

    std::function<void()> onClick;
    /** Whether the panel is shown; empty counts as false. */
    std::function<bool()> isOn;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool hovered = false;
};
