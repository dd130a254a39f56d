#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's Play / Pause button. */
class PlayButton : public ToolbarWidget
{
public:
    PlayButton() : ToolbarWidget ("Play / Pause") {}

    bool playing = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
};
