#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The tab that switches between the piano roll and the synth page; its label names the page it
    leads to. */
class SynthTabButton : public ToolbarWidget
{
public:
    SynthTabButton() : ToolbarWidget ("Switch between Piano Roll and Synth view") {}

    void setLabelText (const juce::String& newText)
    {
        labelText = newText;
        repaint();
    }

    const juce::String& getLabelText() const noexcept { return labelText; }

    std::function<void()> onClick;
    std::function<void()> onRightClick;

private:
    juce::String labelText { "SYNTH" };
};
