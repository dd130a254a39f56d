#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the top strip drew its controls in the last frame; the mouse code tests these between
    frames. Rewritten by every paint; empty while a control is hidden. */
struct RollTopStripState
{
    juce::Rectangle<float> gridButtonBounds, snapButtonBounds, scaleButtonBounds, grooveButtonBounds;
    juce::Rectangle<float> autoModeBounds, triggerModeBounds, playbackOffBounds, playbackSettingsBounds;
    juce::Rectangle<float> spaceModeBounds;
    /** The strip has no start-bar or loop-count controls: always empty. */
    std::array<juce::Rectangle<float>, 3> startBarBounds, loopCountBounds;
};
