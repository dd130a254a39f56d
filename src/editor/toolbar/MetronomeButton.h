#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The transport's metronome switch. */
class MetronomeButton : public ToolbarWidget
{
public:
    MetronomeButton() : ToolbarWidget (juce::CharPointer_UTF8 ("Metronome \xe2\x80\x94 click to toggle click track during playback")) {}

    /** Mirrors the processor's metronome switch. */
    bool on = false;
    /** Drawn without a background of its own: the editor paints one behind the transport. */
    bool bare = false;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
};
