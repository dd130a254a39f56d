/*
 * Flips notes backwards in time or upside down in pitch, changing them in place. The time flip
 * mirrors and re-sorts each curve first, because the index map that this yields is what moves the
 * LFO and chop anchors to their points' new places. The pitch flip leaves times and order alone,
 * so anchors need no change there. Its bounds are meant to come from one pass over all the notes,
 * so that they turn about a common middle.
 */
#include "roll/commands/FlipRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
// An index outside the map gives -1, so an end without an anchor stays without one and a stale
// index is dropped.
int mapped (const std::vector<int>& map, int index) noexcept
{
    return index >= 0 && static_cast<size_t> (index) < map.size() ? map[(size_t) index] : -1;
}

// The returned index maps are ignored here: the anchors handled in this code point into the note's
// curves, not into these lists.
template <typename Lfo>
void mirrorLfoLists (Lfo& lfo)
{
    mirrorCurvePointsInTime (lfo.shapePoints);
    mirrorCurvePointsInTime (lfo.depthPoints);
    mirrorCurvePointsInTime (lfo.speedPoints);
    mirrorCurvePointsInTime (lfo.generatedPoints);
}

// A span of 0.2..0.5 becomes 0.5..0.8. The old end is now the start, so the end values and anchors
// trade places too. The map must come from the curve the anchors index.
template <typename Lfo>
void mirrorLfoSpan (Lfo& lfo, const std::vector<int>& map)
{
    const double t0 = lfo.startT;
    lfo.startT = 1.0 - lfo.endT;
    lfo.endT = 1.0 - t0;
    std::swap (lfo.startValue, lfo.endValue);
    const int a0 = lfo.startAnchor;
    lfo.startAnchor = mapped (map, lfo.endAnchor);
    lfo.endAnchor = mapped (map, a0);
    mirrorLfoLists (lfo);
}

// g is the sum of a value and its mirror image: with g = 0.5, a value of 2 becomes -1.5. Handle
// heights are offsets from the point, so only their sign changes.
void mirrorPitch (CurvePoint& p, double g) noexcept
{
    p.value = g - p.value;
    p.handleInY = -p.handleInY;
    p.handleOutY = -p.handleOutY;
}
} // namespace

std::vector<int> mirrorCurvePointsInTime (CurvePointList& points)
{
    for (auto& p : points)
    {
        p.time = 1.0 - p.time;
        // The in handle is saved because the out handle overwrites it first. An out handle of
        // (0.1, 2) becomes an in handle of (-0.1, 2).
        const double inX = p.handleInX, inY = p.handleInY;
        p.handleInX = -p.handleOutX;
        p.handleInY = p.handleOutY;
        p.handleOutX = -inX;
        p.handleOutY = inY;
    }

    // Holds the old index for each new place. Points at 0, 0.25 and 1 move to 1, 0.75 and 0, which
    // gives the order 2, 1, 0.
    std::vector<int> order (points.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(),
                      [&points] (int a, int b) { return points[(size_t) a].time < points[(size_t) b].time; });

    CurvePointList sorted;
    sorted.reserve (points.size());
    std::vector<int> oldToNew (points.size(), -1);

    for (size_t i = 0; i < order.size(); ++i)
    {
        sorted.push_back (points[(size_t) order[i]]);
        // The inverse of the order: looked up by old index, it gives the new one, which is the
        // direction anchors need.
        oldToNew[(size_t) order[i]] = static_cast<int> (i);
    }

    points = std::move (sorted);
    return oldToNew;
}

void flipNoteInTime (Note& note, double lo, double hi)
{
    // The note's old end becomes its start, hence the subtracted length: in 4..8, a note at 5 of
    // length 1 moves to 8 + 4 - 5 - 1 = 6. The result never goes below beat 0.
    note.startBeat = std::max (hi + lo - note.startBeat - note.lengthBeats, 0.0);

    const auto pitchMap = mirrorCurvePointsInTime (note.pitchPoints);
    // Listed in the order of the LFO type that indexes them below: 0 pressure, 1 slide, 2 pan.
    const std::vector<int> exprMaps[] = { mirrorCurvePointsInTime (note.pressurePoints),
                                          mirrorCurvePointsInTime (note.slidePoints),
                                          mirrorCurvePointsInTime (note.panPoints) };

    for (auto& lfo : note.pitchLfos)
        mirrorLfoSpan (lfo, pitchMap);

    for (auto& lfo : note.exprLfos)
    {
        static const std::vector<int> none;
        // Any other type gets the empty map, which clears both anchors to -1 while the span is
        // still mirrored.
        const auto& map = lfo.type >= 0 && lfo.type < 3 ? exprMaps[lfo.type] : none;
        mirrorLfoSpan (lfo, map);
    }

    if (note.hasChop)
    {
        auto& chop = note.chop;
        const double rs = chop.rangeStart;
        chop.rangeStart = 1.0 - chop.rangeEnd;
        chop.rangeEnd = 1.0 - rs;

        // The range's anchors name pitch points, which moved: they follow them as an LFO's do.
        const int a0 = chop.rangeStartAnchor;
        chop.rangeStartAnchor = mapped (pitchMap, chop.rangeEndAnchor);
        chop.rangeEndAnchor = mapped (pitchMap, a0);

        for (auto& x : chop.slicePositions)
            x = 1.0 - x;

        // Mirroring reverses ascending positions, so they are sorted back into ascending order;
        // the rhythm ranges below need the same.
        std::sort (chop.slicePositions.begin(), chop.slicePositions.end());

        for (auto& range : chop.rhythmRanges)
        {
            const double s = range.start;
            range.start = 1.0 - range.end;
            range.end = 1.0 - s;
        }

        std::sort (chop.rhythmRanges.begin(), chop.rhythmRanges.end(),
                   [] (const auto& a, const auto& b) { return a.start < b.start || (a.start == b.start && a.end < b.end); });

        mirrorCurvePointsInTime (chop.shapePoints);
        mirrorCurvePointsInTime (chop.velocityPoints);
        mirrorCurvePointsInTime (chop.gapPoints);
    }
}

void pitchSpanOf (const std::vector<Note>& notes, double& lo, double& hi)
{
    lo = std::numeric_limits<double>::max();
    hi = std::numeric_limits<double>::lowest();

    const auto take = [&] (double pitch)
    {
        lo = std::min (lo, pitch);
        hi = std::max (hi, pitch);
    };

    for (const auto& note : notes)
    {
        // The written note number counts even when the pitch curve never touches it.
        take (note.noteNumber);

        for (const auto& p : note.pitchPoints)
            take (note.noteNumber + p.value);

        for (const auto& lfo : note.pitchLfos)
            for (const auto& p : lfo.generatedPoints)
                take (note.noteNumber + p.value);
    }
}

void flipNotePitch (Note& note, double lo, double hi)
{
    // With lo 60, hi 67.5 and note 62, m is 65.5, the number rounds to 66 and g is -0.5. A point
    // at +1 (pitch 63) becomes -1.5, which sounds at 64.5 = 127.5 - 63.
    const double m = lo + hi - note.noteNumber;
    const int number = std::clamp (static_cast<int> (std::round (m)), 0, 127);
    // Holds what rounding and clamping took away, so the mirrored curves still reach their exact
    // pitches: for m = 130 the number is 127 and g is 3.
    const double g = m - number;

    for (auto& p : note.pitchPoints)
        mirrorPitch (p, g);

    for (auto& lfo : note.pitchLfos)
    {
        lfo.startValue = g - lfo.startValue;
        lfo.endValue = g - lfo.endValue;

        for (auto& p : lfo.generatedPoints)
            mirrorPitch (p, g);
    }

    note.noteNumber = number;
}
