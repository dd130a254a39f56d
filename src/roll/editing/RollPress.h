#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One mouse event as the roll's input code reads it: the integer pixel position taken as floats
    once, the buttons and keys, the click count and the position on the screen (for menus). */
struct RollPress
{
    float x = 0.0f;
    float y = 0.0f;
    juce::ModifierKeys mods;
    int clicks = 1;
    juce::Point<int> screenPosition;

    static RollPress fromEvent (const juce::MouseEvent& e)
    {
        RollPress press;
        press.x = static_cast<float> (e.getPosition().x);
        press.y = static_cast<float> (e.getPosition().y);
        press.mods = e.mods;
        press.clicks = e.getNumberOfClicks();
        press.screenPosition = e.getScreenPosition();
        return press;
    }

    bool left() const noexcept   { return mods.isLeftButtonDown(); }
    bool right() const noexcept  { return mods.isRightButtonDown(); }
    bool middle() const noexcept { return mods.isMiddleButtonDown(); }
    bool shift() const noexcept  { return mods.isShiftDown(); }
    bool ctrl() const noexcept   { return mods.isCtrlDown(); }
    bool alt() const noexcept    { return mods.isAltDown(); }
};
