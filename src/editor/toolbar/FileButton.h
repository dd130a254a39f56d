#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's File menu button. */
class FileButton : public ToolbarWidget
{
public:
    FileButton() : ToolbarWidget ("File menu") {}

    juce::String text { "FILE" };
    std::function<void()> onClick;
};
