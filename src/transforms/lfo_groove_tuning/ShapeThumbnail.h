#pragma once

#include "model/CurvePoint.h"

#include <juce_graphics/juce_graphics.h>

/** The picture of a saved curve in the saved-shapes menu: 56 x 22 pixels with alpha, transparent
    but for the curve, stroked 1.6 pixels wide in the theme's accent through 49 samples from x 2 to
    54, values -1..+1 (envelope values 0..1 when range01) from y 20 up to y 2. Not scaled by the UI
    scale. */
juce::Image makeShapeThumbnail (const CurvePointList& points, bool range01);

/** The thumbnail's size and the samples its line is drawn through. */
constexpr int kShapeThumbnailWidth = 56;
constexpr int kShapeThumbnailHeight = 22;
constexpr int kShapeThumbnailSteps = 48;
