#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The tab that switches between the piano roll and the synth page; its label names the page it
    leads to. A right press opens its menu at once; any other button switches on a release inside. */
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

    /** The label, two spaces and a small down-pointing triangle. */
    juce::String getShownText() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick;
    std::function<void()> onRightClick;

private:
    juce::String labelText { "SYNTH" };
};
