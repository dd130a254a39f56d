#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's voice-input button: a microphone, green while voice input is on and red while
    voice takes are armed. It fires on a release inside: the right button opens the settings. */
class MicButton : public ToolbarWidget
{
public:
    MicButton() : ToolbarWidget ("Voice / audio recording - click to enable, right-click for settings") {}

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The icon's colour for the current state and hover. */
    juce::Colour getIconColour() const noexcept;

    /** Voice input is on. */
    bool active = false;
    /** Voice takes are armed. */
    bool armed = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
