#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The standalone window's fullscreen switch: arrows to the corners, or inward while fullscreen.
    Its tooltip is chosen when the pointer enters, so F11 pressed while resting on it changes the
    icon but not the tooltip until the pointer comes back. */
class FullscreenButton : public ToolbarWidget
{
public:
    FullscreenButton() : ToolbarWidget (kEnterTooltip) {}

    static constexpr const char* kEnterTooltip = "Fullscreen (F11)";
    static constexpr const char* kExitTooltip = "Exit fullscreen (F11)";
    static constexpr const char* kEnterIcon = "M15 15 21 21 M15 9 21 3 M21 16v5h-5 M21 8V3h-5 M3 16v5h5 M3 21 9 15 M3 8V3h5 M9 9 3 3";
    static constexpr const char* kExitIcon = "M14 10 21 3 M20 10 14 10 14 4 M3 21 10 14 M4 14 10 14 10 20";

    std::function<void()> onClick;
    /** Whether the window is fullscreen; empty counts as false. */
    std::function<bool()> isOn;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    bool hovered = false;

    bool on() const { return isOn && isOn(); }
};
