#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The toolbar's Preferences button. */
class SettingsButton : public ToolbarWidget
{
public:
    SettingsButton() : ToolbarWidget ("Preferences") {}

    std::function<void()> onClick;
};
