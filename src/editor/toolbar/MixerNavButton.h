#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar button that shows or hides the docked mixer panel. */
class MixerNavButton : public ToolbarWidget
{
public:
    MixerNavButton() : ToolbarWidget ("Mixer") {}

    std::function<void()> onClick;
    /** Whether the panel is shown; empty counts as false. */
    std::function<bool()> isOn;
};
