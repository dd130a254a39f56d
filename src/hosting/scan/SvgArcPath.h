#pragma once

#include <juce_graphics/juce_graphics.h>

/** Appends one cubic segment approximating the circular arc of the given radius from the start to
    the end point, as an SVG arc with equal radii and the short way round: the centre lies on the
    side the sweep flag gives (1: the arc turns clockwise on screen). The path must already be at
    the start point. A radius too small for the two points grows to half their distance. */
void addSvgArcToPath (juce::Path& path, float startX, float startY, float endX, float endY, float radius, bool sweep);

/** The gear drawn on Preferences buttons, in a 24-unit design box: a toothed outline of twelve
    arcs of radius 2.34 with alternating sweeps, closed, and the hub, a circle of diameter 6 round
    the box's centre. Both are meant to be stroked. */
juce::Path makeGearIconPath();
