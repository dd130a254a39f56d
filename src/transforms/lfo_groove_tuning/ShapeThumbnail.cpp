/*
 * Samples a curve at even steps, maps each value to a pixel height and strokes the joined points
 * onto a cleared image.
 */
#include "transforms/lfo_groove_tuning/ShapeThumbnail.h"

#include "model/CurveEval.h"
#include "ui/foundation/ThemeStore.h"

#include <algorithm>

namespace
{
constexpr float kLeft = 2.0f;
constexpr float kPlotWidth = 52.0f;
constexpr float kMiddleY = 11.0f;
constexpr float kHalfHeight = 9.0f;
constexpr float kStroke = 1.6f;
} // namespace

juce::Image makeShapeThumbnail (const CurvePointList& points, bool range01)
{
    juce::Image image (juce::Image::ARGB, kShapeThumbnailWidth, kShapeThumbnailHeight, true);
    juce::Path path;

    for (int i = 0; i <= kShapeThumbnailSteps; ++i)
    {
        const double t = static_cast<double> (i) / kShapeThumbnailSteps;
        double v = evaluatePitchPointCurve (points, t);

        // Brings envelope values to the bipolar range: 0.25 becomes -0.5, which lands at y = 11 +
        // 0.5 * 9 = 15.5.
        if (range01)
            v = 2.0 * v - 1.0;

        const float x = static_cast<float> (t) * kPlotWidth + kLeft;
        // Clamping keeps overshoots inside the picture: the stroke's half width of 0.8 still fits
        // above y 2 and below y 20.
        const float y = kMiddleY - static_cast<float> (std::clamp (v, -1.0, 1.0)) * kHalfHeight;

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    if (! path.isEmpty())
    {
        juce::Graphics g (image);
        g.setColour (ThemeStore::get().getAccent());
        g.strokePath (path, juce::PathStrokeType (kStroke));
    }

    return image;
}
