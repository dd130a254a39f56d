#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The right half of the Follow / Reveal pair. */
class RevealButton : public ToolbarWidget
{
public:
    RevealButton() : ToolbarWidget (juce::CharPointer_UTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback")) {}

    bool lit = false;
    std::function<void()> onClick;
};
