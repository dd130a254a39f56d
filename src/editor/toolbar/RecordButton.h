#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's MIDI-record button; the editor sets its tooltip. */
class RecordButton : public ToolbarWidget
{
public:
    RecordButton() = default;

    bool armed = false;
    bool recordingNow = false;
    /** Radians; advances while recording so the button pulses. */
    float pulsePhase = 0.0f;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
