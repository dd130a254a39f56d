#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The left half of the Follow / Reveal pair. */
class FollowButton : public ToolbarWidget
{
public:
    FollowButton() : ToolbarWidget ("Follow playback") {}

    /** The roll's follow mode: 0 off, 1 to 3 on. */
    int mode = 0;
    std::function<void()> onClick;
};
