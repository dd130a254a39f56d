#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The standalone window's fullscreen switch. */
class FullscreenButton : public ToolbarWidget
{
public:
    FullscreenButton() : ToolbarWidget ("Fullscreen (F11)") {}

    std::function<void()> onClick;
    /** Whether the window is fullscreen; empty counts as false. */
    std::function<bool()> isOn;
};
