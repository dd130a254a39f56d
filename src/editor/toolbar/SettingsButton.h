#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's Preferences button, a gear. It opens its menu on the press, with any button. */
class SettingsButton : public ToolbarWidget
{
public:
    SettingsButton() : ToolbarWidget ("Preferences") {}

    std::function<void()> onClick;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool hovered = false;
};
