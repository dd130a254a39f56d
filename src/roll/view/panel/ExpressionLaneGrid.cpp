/*
 * Chooses the spacing of the panel's value and beat grids from the space available, and lists the
 * vertical lines to draw. beatLines gets its step from beatLineStep, walks whole multiples of it
 * across the visible beats and marks each line as bar, beat or between.
 */
#include "roll/view/panel/ExpressionLaneGrid.h"

#include "processor/TimeSignature.h"

#include <cmath>

namespace ExpressionLaneGrid
{
int valueLineStep (float bodyHeight) noexcept
{
    return bodyHeight >= 300.0f ? 5 : bodyHeight >= 180.0f ? 10 : 25;
}

int valueLabelStep (int lineStep) noexcept
{
    return lineStep <= 10 ? 10 : 25;
}

double beatLineStep (float pixelsPerBeat, bool triplet, double beatsPerBar) noexcept
{
    const double step = pixelsPerBeat >= 120.0f ? 0.25
                      : pixelsPerBeat >= 60.0f  ? 0.5
                      : pixelsPerBeat >= 20.0f  ? 1.0
                                                : beatsPerBar;

    if (! triplet)
        return step;

    return step <= 0.25 ? 1.0 / 3.0 : step <= 0.5 ? 2.0 / 3.0 : 1.0;
}

std::vector<BeatLine> beatLines (const RollGeometry& geometry, juce::Rectangle<float> body, bool triplet,
                                 int timeSigNumerator, int timeSigDenominator)
{
    std::vector<BeatLine> lines;

    const float ppb = geometry.getPixelsPerBeat();
    const double bar = barLengthInQuarters (timeSigNumerator, timeSigDenominator);
    const double step = beatLineStep (ppb, triplet, bar);

    // Tested before the division by step below; the negated form also turns away NaN.
    if (! (ppb > 0.0f) || ! (step > 0.0))
        return lines;

    const double firstBeat = geometry.xToBeat (body.getX());
    const double lastBeat = geometry.xToBeat (body.getRight());

    // Counted in whole steps from beat 0, so far-off lines do not drift by accumulated error.
    for (auto k = static_cast<juce::int64> (std::floor (firstBeat / step)); k * step <= lastBeat; ++k)
    {
        const double beat = static_cast<double> (k) * step;

        if (beat < 0.0)
            continue;

        const float x = geometry.beatToX (beat);

        if (x < body.getX() || x > body.getRight())
            continue;

        // The small nudge catches a beat that rounding left just under a bar line: with a bar of
        // 4, 3.9999999 would otherwise floor to bar 0 and lie almost 4 away from it.
        const bool onBar = std::abs (beat - std::floor (beat / bar + 1.0e-6) * bar) < 1.0e-4;
        const bool onBeat = std::abs (beat - std::round (beat)) < 0.001;
        // A bar line also falls on a whole beat, so the bar is tested first.
        lines.push_back ({ x, onBar ? LineKind::bar : onBeat ? LineKind::beat : LineKind::between });
    }

    return lines;
}
} // namespace ExpressionLaneGrid
