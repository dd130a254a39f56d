#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's output mute switch. */
class SoundButton : public ToolbarWidget
{
public:
    SoundButton() : ToolbarWidget ("Toggle audio output") {}

    /** The output is not muted. */
    bool soundOn = true;
    /** The output is audible right now. */
    bool sounding = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
};
