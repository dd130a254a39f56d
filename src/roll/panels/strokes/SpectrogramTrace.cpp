/*
 * Turns the phrases found along a trace into one editable note in three steps: merging joins them
 * on a common time axis, thinning drops points that lie near a straight line, and quantizing pulls
 * the ends towards the grid. The steps share no state, and thinning and quantizing do nothing at
 * amounts up to kAmountFloor.
 */
#include "roll/panels/strokes/SpectrogramTrace.h"

#include <algorithm>
#include <cmath>

namespace SpectrogramTrace
{
AudioScanSegment mergeSegments (std::vector<AudioScanSegment> segments)
{
    std::stable_sort (segments.begin(), segments.end(), [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });

    AudioScanSegment merged;
    if (segments.empty())
        return merged;

    const auto& first = segments.front();
    merged.noteNumber = first.noteNumber;
    merged.startBeat = first.startBeat;
    merged.velocity = first.velocity;
    merged.confidence = first.confidence;

    double latestEnd = first.startBeat;
    for (const auto& seg : segments)
        latestEnd = std::max (latestEnd, seg.startBeat + seg.lengthBeats);
    merged.lengthBeats = std::max (kShortestBeats, latestEnd - merged.startBeat);

    // The phrases of one trace make one note whose curve bridges the gaps between them.
    for (const auto& seg : segments)
    {
        for (const auto& p : seg.points)
        {
            AudioScanPoint point;
            // Moves the point from its segment's time to the merged note's. With segments at beats
            // 2..3 and 4..6 the note is 4 beats long, and the middle of the second becomes (2 *
            // 0.5 + 4 - 2) / 4 = 0.75.
            point.time = (seg.lengthBeats * p.time + seg.startBeat - merged.startBeat) / merged.lengthBeats;
            point.value = (seg.noteNumber - merged.noteNumber) + p.value;
            merged.points.push_back (point);
        }
    }

    std::stable_sort (merged.points.begin(), merged.points.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });
    return merged;
}

CurvePointList thinPoints (const CurvePointList& points, float smoothing)
{
    if (smoothing <= kAmountFloor || points.size() < 3)
        return points;

    CurvePointList kept { points.front() };

    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        // Compares with the last point kept, not the previous one. A smoothing of 0.25 drops
        // points within half a semitone of the line.
        const auto& a = kept.back();
        const auto& b = points[i + 1];
        const double span = b.time - a.time;
        const double w = span > 0.0 ? (points[i].time - a.time) / span : 0.0;
        const double line = a.value + (b.value - a.value) * w;

        if (std::abs (points[i].value - line) > 2.0 * smoothing)
            kept.push_back (points[i]);
    }

    kept.push_back (points.back());
    return kept;
}

void quantize (Note& note, float amount, const std::function<double (double)>& snap)
{
    if (amount <= kAmountFloor)
        return;

    const double start = note.startBeat;
    const double end = start + note.lengthBeats;
    const double snappedStart = snap (start);
    double snappedEnd = snap (end);

    if (snappedStart >= snappedEnd)
        snappedEnd = snappedStart + snap (kFallbackBeats);

    // An amount of 0.5 goes half way: a start at 1.1 that snaps to 1.0 lands on 1.05.
    const double newStart = start + (snappedStart - start) * amount;
    double newLength = end + (snappedEnd - end) * amount - newStart;

    if (newLength < kShortestBeats)
        newLength = kFallbackBeats;

    note.startBeat = newStart;
    note.lengthBeats = newLength;
}
} // namespace SpectrogramTrace
