#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's voice-input button. */
class MicButton : public ToolbarWidget
{
public:
    MicButton() : ToolbarWidget ("Voice / audio recording - click to enable, right-click for settings") {}

    /** Voice input is on. */
    bool active = false;
    /** A voice take is being recorded. */
    bool recording = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
