#pragma once

#include <juce_graphics/juce_graphics.h>

/** A two-colour linear gradient from `from` at `start` to `to` at `end`, written into a gradient
    the calling thread keeps. A gradient made anew takes memory for its list of colours, and
    painters set such fills every frame; this one only has its colours and ends replaced. Valid
    until the next call on the same thread: hand it straight to Graphics::setGradientFill, which
    takes its own copy. */
inline const juce::ColourGradient& keptLinearGradient (juce::Colour from, juce::Point<float> start, juce::Colour to,
                                                       juce::Point<float> end)
{
    thread_local juce::ColourGradient gradient { from, start, to, end, false };
    gradient.setColour (0, from);
    gradient.setColour (1, to);
    gradient.point1 = start;
    gradient.point2 = end;
    return gradient;
}
