#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The cursor of the right button's erasing and ghost painting: a crosshair, precise over small
    notes. */
inline juce::MouseCursor rollEraseCursor()
{
    return juce::MouseCursor::CrosshairCursor;
}
