#pragma once

#include <juce_graphics/juce_graphics.h>

/** Appends to path one cubic Bezier that approximates the circular arc of radius r from (x1, y1)
    to (x2, y2), clockwise when sweep is set. A radius smaller than half the chord gives a half
    circle around the chord's middle; a start equal to the end adds nothing. */
void addArcAsCubic (juce::Path& path, juce::Point<float> start, juce::Point<float> end, float radius, bool sweep);
