/*
 * Turns a time signature and the current scroll and zoom into the ruler's visible bar and beat
 * ticks, and maps fractions of a note to screen spans. No state is kept between calls. xAtFraction
 * yields raw x positions, which clippedSpan then puts in order and cuts to the visible columns.
 */
#include "roll/view/panel/ExpressionPanelRuler.h"

#include "processor/TimeSignature.h"

#include <algorithm>
#include <cmath>

namespace ExpressionPanelRuler
{
std::vector<Tick> ticks (const RollGeometry& geometry, double timelineLengthBeats, int timeSigNumerator,
                         int timeSigDenominator, float left, float right)
{
    std::vector<Tick> out;

    const double bar = barLengthInQuarters (timeSigNumerator, timeSigDenominator);
    const double beat = beatLengthInQuarters (timeSigDenominator);
    const int beatsInBar = std::max (1, timeSigNumerator);

    // Negated comparisons refuse NaN as well; a bar length of zero would divide by zero below.
    if (! (bar > 0.0) || ! (timelineLengthBeats >= 0.0))
        return out;

    const auto lastBar = static_cast<int> (std::floor (timelineLengthBeats / bar));

    // Bars wholly left of the screen draw nothing, so the walk starts at the first one in view.
    const double leftBeat = geometry.xToBeat (left);
    // The cap is taken in double before the cast, so a view scrolled far past the end cannot
    // exceed the int range here.
    const int firstBar = leftBeat > 0.0 ? static_cast<int> (std::min (static_cast<double> (lastBar), leftBeat / bar)) : 0;

    for (int i = firstBar; i <= lastBar; ++i)
    {
        for (int j = 0; j < beatsInBar; ++j)
        {
            // In 6/8 a bar is 3 quarters and a beat 0.5, so bar 2, beat 3 stands at 2 * 3 + 3 *
            // 0.5 = 7.5.
            const double position = i * bar + j * beat;

            if (position > timelineLengthBeats)
                break;

            const float x = geometry.beatToX (position);

            // Positions grow with each step, so nothing after this tick can be in view.
            if (x > right)
                return out;

            if (x >= left)
                out.push_back ({ x, j == 0, i });
        }
    }

    return out;
}

bool showsBarNumbers (double barLengthBeats, float pixelsPerBeat, float numberWidth, float uiScale) noexcept
{
    return barLengthBeats * pixelsPerBeat >= 6.0f * uiScale + numberWidth;
}

std::optional<std::pair<float, float>> clippedSpan (float a, float b, float left, float right) noexcept
{
    const float from = std::max (std::min (a, b), left);
    const float to = std::min (std::max (a, b), right);

    // A span that only touches an edge has no width and counts as outside; 50 and 10 clipped to
    // 20..40 give 20..40.
    if (! (to > from))
        return std::nullopt;

    return std::make_pair (from, to);
}

float xAtFraction (float x0, float x1, double fraction) noexcept
{
    return x0 + (x1 - x0) * static_cast<float> (fraction);
}
} // namespace ExpressionPanelRuler
