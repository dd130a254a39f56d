/*
 * Turns a freehand stroke of beat and pitch samples into one note with a pitch curve.
 * reduceBrushSamples sorts the samples, chooses the note's start, length and number, and rescales
 * the samples to 0..1 across the note. fitBrushCurve thins them with rdpSimplify, gives the kept
 * points smooth handles, and lets refineOnce add points where maxBezierSegmentError finds the
 * curve too far off. Samples must ascend in x throughout, because samplesWithin searches them by
 * halving.
 */
#include "roll/panels/strokes/BrushStrokeReduction.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kShortestNote = 0.25;
constexpr int kMaxRefinementPasses = 3;
/** A segment strays too far when its error passes this share of the tolerance. */
constexpr double kRefineShare = 0.4;
constexpr int kNewtonSteps = 6;
constexpr double kNewtonClose = 1e-4;
constexpr double kFlatSlope = 1e-6;
constexpr double kNarrowestSegment = 1e-10;
/** Handles of an inserted point look this many samples to each side. */
constexpr int kHandleReach = 3;

double cubic (double p0, double p1, double p2, double p3, double t) noexcept
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

double cubicSlope (double p0, double p1, double p2, double p3, double t) noexcept
{
    const double u = 1.0 - t;
    return 3.0 * u * u * (p1 - p0) + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (p3 - p2);
}

/** Smooth handles through a point: a third of half the way from before to after, each side. */
void setSmoothHandles (CurvePoint& point, const RdpSample& before, const RdpSample& after) noexcept
{
    // Handles are offsets from the point: neighbours at (0.2, 0) and (0.8, 3) give dx 0.3 and dy
    // 1.5, so the handles reach 0.1 and 0.5 to each side.
    const double dx = (after.x - before.x) / 2.0;
    const double dy = (after.y - before.y) / 2.0;
    point.handleInX = -dx / 3.0;
    point.handleInY = -dy / 3.0;
    point.handleOutX = dx / 3.0;
    point.handleOutY = dy / 3.0;
}

/** The first and last sample whose x lies in from..to, or (-1, -1). */
std::pair<int, int> samplesWithin (const std::vector<RdpSample>& samples, double from, double to)
{
    const auto below = [] (const RdpSample& s, double x) { return s.x < x; };
    // Both ends are inclusive, so a sample exactly on a curve point counts for the segments on
    // either side of it.
    const auto first = std::lower_bound (samples.begin(), samples.end(), from, below);
    const auto end = std::upper_bound (first, samples.end(), to, [] (double x, const RdpSample& s) { return x < s.x; });

    if (first == end)
        return { -1, -1 };

    return { (int) (first - samples.begin()), (int) (end - samples.begin()) - 1 };
}

/** The sample between first and last farthest (vertically) from the straight line a..b, or the
    middle one when none stands off it. */
int splitSample (const CurvePoint& a, const CurvePoint& b, const std::vector<RdpSample>& samples, int first, int last)
{
    const double width = b.time - a.time;
    int farthest = -1;
    double farthestDistance = 0.0;

    // The end samples are left out, as the new point should fall between them. Distance is taken
    // from the straight chord, not from the curve whose error called for the split.
    for (int i = first + 1; i < last; ++i)
    {
        const auto& s = samples[(size_t) i];
        const double along = width > 0.0 ? (s.x - a.time) / width : 0.0;
        const double distance = std::abs (s.y - (a.value + (b.value - a.value) * along));

        if (distance > farthestDistance)
        {
            farthest = i;
            farthestDistance = distance;
        }
    }

    return farthest >= 0 ? farthest : (first + last) / 2;
}

/** One refinement pass: a point inserted into every segment that strays too far. */
bool refineOnce (CurvePointList& points, const std::vector<RdpSample>& samples, double simplify)
{
    const int lastSample = (int) samples.size() - 1;
    // New points are gathered apart: adding them to the list during the loop could invalidate a
    // and b and would change the segments being walked.
    CurvePointList inserted;

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        const auto [first, last] = samplesWithin (samples, a.time, b.time);

        // With simplify 0.5 a segment is split once its error exceeds 0.2. A segment that holds no
        // sample is left alone.
        if (first < 0 || maxBezierSegmentError (a, b, samples, first, last) <= kRefineShare * simplify)
            continue;

        const int at = splitSample (a, b, samples, first, last);
        CurvePoint point (samples[(size_t) at].x, samples[(size_t) at].y);
        setSmoothHandles (point, samples[(size_t) std::max (at - kHandleReach, 0)],
                          samples[(size_t) std::min (at + kHandleReach, lastSample)]);
        inserted.push_back (point);
    }

    if (inserted.empty())
        return false;

    points.insert (points.end(), inserted.begin(), inserted.end());
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& p, const CurvePoint& q) { return p.time < q.time; });
    return true;
}
} // namespace

double maxBezierSegmentError (const CurvePoint& a, const CurvePoint& b, const std::vector<RdpSample>& samples,
                              int first, int last)
{
    const double width = b.time - a.time;

    // Too narrow to divide by; an error of 0 also keeps refineOnce from splitting it further.
    if (width < kNarrowestSegment)
        return 0.0;

    // Time handles become shares of the segment's width. Held within 0..1 they keep x from running
    // backwards along the curve, so each u has a matching t.
    const double x1 = std::clamp (a.handleOutX / width, 0.0, 1.0);
    const double x2 = std::clamp (1.0 + b.handleInX / width, 0.0, 1.0);
    const double y0 = a.value, y1 = a.value + a.handleOutY, y2 = b.value + b.handleInY, y3 = b.value;
    double largest = 0.0;

    for (int i = first; i <= last; ++i)
    {
        const auto& s = samples[(size_t) i];
        const double u = std::clamp ((s.x - a.time) / width, 0.0, 1.0);
        double t = u;

        // Newton's method looks for the t at which the curve's x equals u. Handles at 1/3 and 2/3
        // make x equal t, so the first guess already fits; a nearly flat slope stops the search
        // before the division blows up.
        for (int step = 0; step < kNewtonSteps; ++step)
        {
            const double miss = cubic (0.0, x1, x2, 1.0, t) - u;
            const double slope = cubicSlope (0.0, x1, x2, 1.0, t);

            if (std::abs (miss) < kNewtonClose || std::abs (slope) < kFlatSlope)
                break;

            t = std::clamp (t - miss / slope, 0.0, 1.0);
        }

        largest = std::max (largest, std::abs (cubic (y0, y1, y2, y3, t) - s.y));
    }

    return largest;
}

CurvePointList fitBrushCurve (const std::vector<RdpSample>& samples, double simplify)
{
    if (samples.size() < 2)
        return {};

    const auto kept = rdpSimplify (samples, simplify);
    CurvePointList points;
    points.reserve (kept.size());

    for (size_t k = 0; k < kept.size(); ++k)
    {
        const auto& here = samples[(size_t) kept[k]];
        // At either end the missing neighbour is replaced by the point itself, so the slope there
        // comes from one side only.
        const auto& before = samples[(size_t) kept[k > 0 ? k - 1 : k]];
        const auto& after = samples[(size_t) kept[k + 1 < kept.size() ? k + 1 : k]];
        CurvePoint point (here.x, here.y);
        setSmoothHandles (point, before, after);
        points.push_back (point);
    }

    // The curve starts and ends flat-handled and spans the whole note.
    points.front().handleInX = points.front().handleInY = 0.0;
    // Only the outward handles are cleared; the inner ones keep shaping the first and last
    // segments.
    points.back().handleOutX = points.back().handleOutY = 0.0;
    // The samples may stop short of the note's ends: a stroke of 0.1 beats in a note of 0.25
    // reaches only x = 0.4, yet its last point is moved to 1.
    points.front().time = 0.0;
    points.back().time = 1.0;

    // Later passes test the segments made by earlier ones. Each pass adds at most one point per
    // segment, so three can cut a segment into 8 at the most; a pass that adds none ends the loop.
    for (int pass = 0; pass < kMaxRefinementPasses && refineOnce (points, samples, simplify); ++pass)
    {
    }

    return points;
}

std::optional<BrushNote> reduceBrushSamples (const std::vector<BrushStrokeSample>& stroke, double simplify,
                                             const std::function<double (double)>& snapStart)
{
    if (stroke.size() < 2)
        return std::nullopt;

    // Drawn right to left, the curve still runs left to right.
    auto sorted = stroke;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const BrushStrokeSample& p, const BrushStrokeSample& q) { return p.beat < q.beat; });
    const double earliest = sorted.front().beat, latest = sorted.back().beat;

    BrushNote note;
    note.start = std::max (snapStart != nullptr ? snapStart (earliest) : earliest, 0.0);
    // The length comes from the drawn beats, not the snapped start: a stroke from 1.1 to 2.1
    // snapped to 1.0 becomes a note from 1.0 to 2.0.
    note.length = std::max (latest - earliest, kShortestNote);

    // A plain mean over the samples, so a stretch with many samples weighs more than its length in
    // beats.
    double pitchSum = 0.0;
    for (const auto& s : stroke)
        pitchSum += s.pitch;

    // std::lround rounds half away from zero.
    note.noteNumber = (int) std::clamp (std::lround (pitchSum / (double) stroke.size()), 0L, 127L);

    // x is the share of the note, y the offset from its number: pitch 61.5 on note 60 gives 1.5.
    // Snapping can push samples past either end; clamping gathers them at 0 or 1 without breaking
    // the ascending order.
    std::vector<RdpSample> normalised;
    normalised.reserve (sorted.size());

    for (const auto& s : sorted)
        normalised.push_back ({ std::clamp ((s.beat - note.start) / note.length, 0.0, 1.0), s.pitch - note.noteNumber });

    note.pitchPoints = fitBrushCurve (normalised, simplify);
    return note;
}
