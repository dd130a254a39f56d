#pragma once

#include "editor/toolbar/ToolbarWidget.h"

#include <functional>

/** The left half of the Follow / Reveal pair: lit in the accent while the roll follows playback
    (any mode 1 to 3 looks the same). Any button's press fires. */
class FollowButton : public ToolbarWidget
{
public:
    FollowButton() : ToolbarWidget ("Follow playback") {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The arrow running into a bar, in the 24-unit design box. */
    static juce::Path makeIcon();

    /** The roll's follow mode: 0 off, 1 to 3 on. */
    int mode = 0;
    std::function<void()> onClick;
};
