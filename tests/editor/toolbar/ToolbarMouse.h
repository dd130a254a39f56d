#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nvtest
{
/** Synthetic mouse events sent straight to a widget's handlers, as the framework would deliver
    them over it: positions in the widget's pixels, the buttons in the modifiers. */
struct ToolbarMouse
{
    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys middle() { return juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier); }
    static juce::ModifierKeys shiftLeft()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    }

    static juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time(), at, juce::Time(), clicks,
                                 false);
    }

    static void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        c.mouseDown (event (c, at, mods));
    }

    static void release (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        c.mouseUp (event (c, at, mods));
    }

    /** A press and a release at the same point. */
    static void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        press (c, at, mods);
        release (c, at, mods);
    }

    static juce::Point<float> centre (const juce::Component& c) { return c.getLocalBounds().toFloat().getCentre(); }
    static juce::Point<float> outside (const juce::Component& c) { return { (float) c.getWidth() + 5.0f, 2.0f }; }
};

/** A mouse event at a point of the component, as its own mouse handlers receive it. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return ToolbarMouse::event (component, position, mods);
}

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace nvtest
