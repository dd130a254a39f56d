#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's File menu button, in the panel look. Any button's press opens the menu. */
class FileButton : public ToolbarWidget
{
public:
    FileButton() : ToolbarWidget ("File menu") {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::String text { "FILE" };
    std::function<void()> onClick;
};
