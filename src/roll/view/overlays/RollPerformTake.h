#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <optional>
#include <vector>

/** The Perform tool's take as plain functions: the pitch under the mouse, where a take ends at
    the play position's wrap and the values it sends live on channel 16. */
namespace RollPerformTake
{
/** The fractional pitch under y: a row's own pitch exactly at its centre, rising continuously
    upwards; above the top row and below the bottom one the outermost rows continue. */
double pitchUnderY (float y, float gridTop, float rowHeight, float scrollY) noexcept;

/** Where a take that wrapped after its last sample at lastBeat is extended to: a finite song end,
    else the end of the range being played when above 0; none when neither lies after lastBeat. A
    take is never stretched towards an unbounded song end. */
std::optional<double> takeEndBeat (double songEndBeat, double playRangeEndBeat, double lastBeat) noexcept;

/** The 14-bit bend 0..16383 of a pitch over the sounding preview note (8192: none). */
int bendValue (double pitch, int noteNumber, double bendUnitsPerSemitone) noexcept;

/** An expression value 0..1 as a 7-bit controller value, truncated. */
int expressionValue (double value) noexcept;

/** A take's samples as one curve, built whole so that it is stored at once: each sample at its
    time in the note ((beat - first) / span, held to 0..1) with valueOf (sample), then the last
    sample's value once more at 1. Points at one time lie as inserting them one after another
    leaves them: each new one before those already there. */
template <typename Sample, typename ValueOf>
CurvePointList takeCurve (const std::vector<Sample>& samples, double first, double span, ValueOf valueOf)
{
    CurvePointList curve;
    curve.reserve (samples.size() + 1);

    const auto insert = [&curve] (double time, double value)
    {
        const auto at = std::lower_bound (curve.begin(), curve.end(), time, [] (const CurvePoint& p, double t) { return p.time < t; });
        curve.insert (at, CurvePoint (time, value));
    };

    for (const auto& sample : samples)
        insert (juce::jlimit (0.0, 1.0, (sample.beat - first) / span), valueOf (sample));

    if (! samples.empty())
        insert (1.0, valueOf (samples.back()));

    return curve;
}
} // namespace RollPerformTake
