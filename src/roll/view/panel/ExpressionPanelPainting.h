#pragma once

#include "model/CurvePoint.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Colours and fills that the EXPRESSION panel's header, ruler and lane painters share; all follow
// the current skin.

/** The lane body's background: a vertical gradient from a little darker than the skin's
    background at the top to darker still at the bottom. */
void fillExpressionBodyBackground (juce::Graphics& g, juce::Rectangle<float> area);

/** Bar lines in the lanes and the ruler's ticks: the background moved a step toward contrast. */
juce::Colour expressionBarLineColour();

/** Value labels over sticks and points: near-white on dark skins, near-black on light ones. */
juce::Colour expressionValueLabelColour();

/** Outlines of curve points: the same contrast, opaque enough to ring a filled point. */
juce::Colour expressionPointOutlineColour (juce::uint8 alpha);

/** A Bezier handle of a curve point: a thin line from the point and a diamond at the handle. */
void drawExpressionHandle (juce::Graphics& g, juce::Point<float> point, juce::Point<float> handle,
                           juce::Colour laneColour);

/** A curve point's Bezier handles, those it has: x offsets scaled by xScale (a note's width, or
    the pixels per beat of a lane), value offsets by the lanes' value map. */
void drawExpressionHandles (juce::Graphics& g, const CurvePoint& point, juce::Point<float> at, float xScale,
                            juce::Rectangle<float> body, juce::Colour laneColour);

/** The amber rubber band of a lane, spanned by two corners (x0, y0, x1, y1). */
void drawExpressionLasso (juce::Graphics& g, float x0, float y0, float x1, float y1);

/** A marked span from x `from` to `to` over a band: filled, with a 1-px line at each end. */
void drawExpressionSpan (juce::Graphics& g, float from, float to, float top, float height, juce::Colour fill,
                         juce::Colour edge);

/** A sampled curve (at least one point) as an open path through its points. */
juce::Path expressionPolyline (const std::vector<juce::Point<float>>& points);
