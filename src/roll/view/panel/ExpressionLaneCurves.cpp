/*
 * Turns note and CC-lane curves into screen points for stroking and filling. The four sample
 * functions share one path: they empty the output, map beats to x through the geometry, let
 * visibleSpan clip the stretch and pick its steps, then give sampleSpan a function that maps an x
 * back to a time, evaluates the curve there and converts the value to a y. The rest are small
 * helpers for choosing a curve, thinning points, labels and dashes.
 */
#include "roll/view/panel/ExpressionLaneCurves.h"

#include "model/CurveEval.h"
#include "roll/view/panel/ExpressionLaneMaps.h"

#include <algorithm>
#include <cmath>

namespace ExpressionLaneCurves
{
namespace
{
/** Under three samples a curve cannot bend, so a span is never cut into fewer than two steps. */
constexpr int kMinIntervals = 2;
constexpr int kMinUsefulIntervals = 3;

/** The span's samples as screen points, the y of each x given by yAt; none for an empty span. */
template <typename YAt>
void sampleSpan (const Span& span, std::vector<juce::Point<float>>& out, YAt&& yAt)
{
    if (span.isEmpty())
        return;

    out.reserve (static_cast<size_t> (span.intervals) + 1);

    for (int i = 0; i <= span.intervals; ++i)
    {
        const float x = span.xAt (i);
        out.emplace_back (x, yAt (x));
    }
}
} // namespace

int intervalsForWidth (float width) noexcept
{
    // Widths reaching here are clipped to the body, so the conversion cannot overflow.
    const int m = width > 0.0f ? static_cast<int> (width * 0.5f) : 0;
    // A width of 5 px gives m = 2 and falls to the minimum; 6 px gives 3 and is kept.
    return m < kMinUsefulIntervals ? kMinIntervals : m;
}

Span visibleSpan (float x0, float x1, float left, float right) noexcept
{
    // The curve's end must be the first argument: max and min return it when the comparison fails,
    // so a NaN survives to the test below. For a curve from 0 to 1000 over a body from 100 to 500,
    // the result is 96 to 504 with 204 steps.
    const float a = std::max (x0, left - kEdgePixels);
    const float b = std::min (x1, right + kEdgePixels);

    // Also false for a NaN end, which would otherwise pass every comparison.
    if (! (b >= a))
        return {};

    return { a, b, intervalsForWidth (b - a) };
}

const CurvePointList* curveOfKind (const Note& note, int kind) noexcept
{
    switch (kind)
    {
        case 1:  return &note.pressurePoints;
        case 2:  return &note.slidePoints;
        case 3:  return &note.panPoints;
        default: return nullptr;
    }
}

int exprLfoTypeOfKind (int kind) noexcept
{
    // Unlike curveOfKind, which gives null, any kind other than 2 and 3 counts as pressure here.
    return kind == 2 ? ExprLfo::kSlide : kind == 3 ? ExprLfo::kPan : ExprLfo::kPressure;
}

double soundingValueOfKind (const Note& note, int kind, double beat) noexcept
{
    return kind == 2 ? note.slideAt (beat) : kind == 3 ? note.panAt (beat) : note.pressureAt (beat);
}

void sampleNoteCurve (const Note& note, int kind, const RollGeometry& geometry, juce::Rectangle<float> body,
                      std::vector<juce::Point<float>>& out)
{
    out.clear();

    const float x0 = geometry.beatToX (note.startBeat);
    const float x1 = geometry.beatToX (note.startBeat + note.lengthBeats);
    const float c = x1 - x0;

    if (! (c >= 1.0f))
        return;

    // The fraction is measured from the note's unclipped start and width, so clipping changes
    // which x are sampled but not the value at an x. 100 px into a 400 px note of 4 beats is
    // fraction 0.25, one beat after its start.
    sampleSpan (visibleSpan (x0, x1, body.getX(), body.getRight()), out, [&] (float x) {
        const double fraction = static_cast<double> (x - x0) / static_cast<double> (c);
        const double value = soundingValueOfKind (note, kind, note.startBeat + note.lengthBeats * fraction);
        return ExpressionLaneMaps::expressionValueToY (value, body);
    });
}

void sampleNoteLfoBase (const Note& note, int kind, const ExprLfo& lfo, const RollGeometry& geometry,
                        juce::Rectangle<float> body, std::vector<juce::Point<float>>& out)
{
    out.clear();

    const auto* curve = curveOfKind (note, kind);

    if (curve == nullptr)
        return;

    const float x0 = geometry.beatToX (note.startBeat);
    const float c = geometry.beatToX (note.startBeat + note.lengthBeats) - x0;
    // The LFO's startT and endT are fractions of the note's length: with c = 200, 0.25 to 0.75
    // starts 50 px into the note and is 100 px wide.
    const float xa = x0 + c * static_cast<float> (lfo.startT);
    const float wa = c * static_cast<float> (lfo.endT) + x0 - xa;

    if (! (wa >= 2.0f))
        return;

    sampleSpan (visibleSpan (xa, xa + wa, body.getX(), body.getRight()), out, [&] (float x) {
        const double g = static_cast<double> (x - xa) / static_cast<double> (wa);
        const double t = lfo.startT + (lfo.endT - lfo.startT) * g;
        return ExpressionLaneMaps::expressionValueToY (evalExpressionCurve (*curve, t), body);
    });
}

void sampleCcLaneCurve (const CcLane& lane, const RollGeometry& geometry, juce::Rectangle<float> body,
                        std::vector<juce::Point<float>>& out)
{
    out.clear();

    if (lane.points.size() < 2)
        return;

    const float xa = geometry.beatToX (lane.points.front().time);
    const float xb = geometry.beatToX (lane.points.back().time);

    sampleSpan (visibleSpan (xa, xb, body.getX(), body.getRight()), out, [&] (float x) {
        return ExpressionLaneMaps::expressionValueToY (lane.valueAt (geometry.xToBeat (x)), body);
    });
}

void sampleCcLfoBase (const CcLane& lane, const CurveLfo& lfo, const RollGeometry& geometry,
                      juce::Rectangle<float> body, std::vector<juce::Point<float>>& out)
{
    out.clear();

    // A lane LFO's startT and endT are beats, so they go straight to beatToX, with no note to
    // scale them by.
    const auto span = visibleSpan (geometry.beatToX (lfo.startT), geometry.beatToX (lfo.endT), body.getX(),
                                   body.getRight());

    // Measured after clipping, so an LFO with under 2 px left in view is dropped as well; an empty
    // span has both ends at 0 and also leaves here.
    if (span.x1 - span.x0 < 2.0f)
        return;

    sampleSpan (span, out, [&] (float x) {
        return ExpressionLaneMaps::expressionValueToY (evalExpressionCurve (lane.points, geometry.xToBeat (x)), body);
    });
}

PointWindow pointWindow (const CurvePointList& points, double fromBeat, double toBeat) noexcept
{
    // Points exactly on either edge count as inside: times 0, 1, 2, 3 with a window from 1 to 2
    // give first = 1, end = 3. Starting the second search at the first result keeps the count from
    // going negative.
    const auto first = std::lower_bound (points.begin(), points.end(), fromBeat,
                                         [] (const CurvePoint& p, double beat) { return p.time < beat; });
    const auto end = std::upper_bound (first, points.end(), toBeat,
                                       [] (double beat, const CurvePoint& p) { return beat < p.time; });

    return { static_cast<int> (first - points.begin()), static_cast<int> (end - points.begin()) };
}

int pointStride (int count, float bodyWidth) noexcept
{
    // The cap keeps the conversion to int in range for a huge width.
    int limit = bodyWidth > 0.0f ? static_cast<int> (std::min (bodyWidth, 1.0e6f) * 0.25f) : 0;

    if (limit < 2)
        limit = 1;

    // Division rounded up, so the stride alone never picks more than limit points: a 400 px body
    // allows 100, and 250 points get stride 3, which draws 84.
    return count > limit ? (count + limit - 1) / limit : 1;
}

juce::String pointValueLabel (double value)
{
    return juce::String (static_cast<int> (std::lround (value * 127.0)));
}

float dashStartNear (float from, float limit, float period) noexcept
{
    if (! (limit > from) || ! (period > 0.0f))
        return from;

    // Rounding down keeps the start at or before the limit, so no gap opens in view: from -1000 to
    // a limit of 0 with period 7 skips 142 periods and starts at -6.
    const double periods = std::floor ((static_cast<double> (limit) - from) / period);
    return static_cast<float> (from + periods * period);
}
} // namespace ExpressionLaneCurves
