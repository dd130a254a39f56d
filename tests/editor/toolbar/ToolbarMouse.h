#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nvtest
{
/** A mouse event at a point of the component, as its own mouse handlers receive it. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, juce::Time(), position, juce::Time(), 1, false);
}

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace nvtest
