/*
 * Thins recorded 0..1 curves and, in the Musical mode, rebuilds them from fewer, easily edited
 * segments. reduceCurvePoints is the main path: it drops unusable points, pre-thins very long
 * lists, then either runs the geometric reduction or passes musicalReduce's points on to
 * refitExpressionCurve. The refit flattens plateaus first and then replaces the spans between
 * shape-carrying points, so the second step sees the corners the first one made. The geometric
 * side runs through rdpKeepMask, whose flags line up by index with the points. No state is kept
 * between calls; the point lists are edited in place.
 */
#include "voice/CurveReduction.h"

#include "model/CurveEval.h"
#include "model/RdpWalk.h"
#include "voice/BezierInnerFit.h"
#include "voice/MusicalReduce.h"

#include <algorithm>
#include <cmath>

namespace
{
// The tolerances of 0..1 curves, as base + per-strength growth, before the caller's scale.
constexpr double kCurveHighSampleTolerance = 0.002;
// With strength 0.5 and scale 1 the tolerance is 0.008 + 0.05 * 0.5 = 0.033 of the curve's range.
constexpr double kCurveTolerance = 0.008, kCurveTolerancePerStrength = 0.05;
constexpr double kCurveHoldBand = 0.02, kCurveHoldBandPerStrength = 0.03;
constexpr double kCurveMinHoldBeats = 0.1;
constexpr double kCurveProminence = 0.05, kCurveProminencePerStrength = 0.18;
constexpr double kCurveMinGapBeats = 0.03;
constexpr double kCurveOnBeatWindow = 0.045;
constexpr double kCurveStraightRise = 0.05, kCurveStraightRisePerStrength = 0.07;

constexpr double kRefitPlateauBand = 0.04, kRefitPlateauBandPerStrength = 0.05;
constexpr double kRefitFitRms = 0.03, kRefitFitRmsPerStrength = 0.05;
constexpr double kRefitFitMaxError = 0.06, kRefitFitMaxErrorPerStrength = 0.07;
constexpr double kRefitRmsPerRise = 0.1;
constexpr double kRefitSpikeThreshold = 0.18;
constexpr double kRefitMinPlateauBeats = 0.12;
constexpr double kRefitSnapMargin = 0.05;

// A curve with fewer points than this takes the geometric path even in the Musical mode.
constexpr int kMinMusicalCurvePoints = 4;

/** A refitted span is read at this many evenly spaced times, its ends included. */
constexpr int kRefitSpanSamples = 49;
/** A curved span's largest error may exceed its RMS allowance by this factor. */
constexpr double kCurvedMaxErrorPerRms = 1.35;
// In curve time, not beats. A narrower span is copied as it stands, since points at practically
// one time leave no width to fit a segment over.
constexpr double kMinRefitSpan = 1e-9;
// Below this length a span's ends count as one point, because the distance formula divides by the
// length.
constexpr double kRdpMeetingEnds = 1e-12;

// NaN and both infinities count as strength 0, so positive infinity gives the mildest reduction
// and not the strongest. Other values are clamped to 0..1.
double curveStrengthIn01 (double strength) noexcept
{
    return std::isfinite (strength) ? std::clamp (strength, 0.0, 1.0) : 0.0;
}

// Pair i belongs to point i; rdpKeptPoints relies on this when it applies the keep mask to the
// original points.
std::vector<RdpSample> timeValuePairs (const CurvePointList& points)
{
    std::vector<RdpSample> pairs;
    pairs.reserve (points.size());
    for (const auto& p : points)
        pairs.push_back ({ p.time, p.value });
    return pairs;
}

// The scale multiplies the value tolerances but not the durations or the on-beat window. At s =
// 0.5 and scale 1 the hold band is 0.035, the prominence 0.14 and the straight rise 0.085. The
// tolerance argument arrives already scaled and must not be scaled again here.
MusicalReduceParams musicalCurveParams (double s, double scale, double startBeat, double lengthBeats,
                                        double gridBeats, double tolerance)
{
    MusicalReduceParams params;
    params.holdBand = (kCurveHoldBand + kCurveHoldBandPerStrength * s) * scale;
    params.minHoldBeats = kCurveMinHoldBeats;
    params.minProminence = (kCurveProminence + kCurveProminencePerStrength * s) * scale;
    params.reduceTolerance = tolerance;
    params.gridBeats = gridBeats;
    params.minGapBeats = kCurveMinGapBeats;
    params.onBeatWindow = kCurveOnBeatWindow;
    params.startBeat = startBeat;
    params.lengthBeats = lengthBeats;
    params.straightRise = (kCurveStraightRise + kCurveStraightRisePerStrength * s) * scale;
    return params;
}

// As above, the value tolerances are scaled while minPlateauBeats and the snap margin are not. At
// s = 0.5 and scale 1 the plateau band is 0.065, the RMS allowance 0.055 and the largest error
// 0.095. The straight rise comes from the same constants as in musicalCurveParams.
ExprRefitParams refitParams (double s, double scale, double lengthBeats, double spanLimitBeats)
{
    ExprRefitParams params;
    params.plateauBand = (kRefitPlateauBand + kRefitPlateauBandPerStrength * s) * scale;
    params.straightRise = (kCurveStraightRise + kCurveStraightRisePerStrength * s) * scale;
    params.fitRms = (kRefitFitRms + kRefitFitRmsPerStrength * s) * scale;
    params.fitMaxError = (kRefitFitMaxError + kRefitFitMaxErrorPerStrength * s) * scale;
    params.rmsPerRise = kRefitRmsPerRise * scale;
    params.spikeThreshold = kRefitSpikeThreshold * scale;
    params.minPlateauBeats = kRefitMinPlateauBeats;
    params.snapMargin = kRefitSnapMargin;
    params.lengthBeats = lengthBeats;
    params.maxSpanBeats = spanLimitBeats;
    return params;
}

//==================================================================================================
/** Plateaus of at least 3 points lasting at least minPlateauBeats (and no longer than the span
    limit) become two points at their mean, flat between them. */
bool flattenPlateaus (CurvePointList& points, const ExprRefitParams& params)
{
    const int n = (int) points.size();
    const bool limited = params.maxSpanBeats > 0.0;
    CurvePointList result;
    result.reserve (points.size());
    bool changed = false;
    int i = 0;

    while (i < n)
    {
        int k = i;
        // The run grows from i while its whole range stays inside the band. Comparing with the
        // running extremes, not with the previous point, keeps a slow ramp from creeping into a
        // plateau: with a band of 0.04, the values 0.50, 0.52, 0.53 form a run, and 0.55 ends it
        // because the range would be 0.05.
        double lowest = points[(size_t) i].value, highest = lowest, sum = lowest;

        while (k + 1 < n)
        {
            const auto& next = points[(size_t) k + 1];
            const double low = std::min (lowest, next.value), high = std::max (highest, next.value);

            if (high - low > params.plateauBand
                || (limited && (next.time - points[(size_t) i].time) * params.lengthBeats > params.maxSpanBeats))
                break;

            // The extremes are updated after the test, so a point that breaks the run leaves no
            // trace in the range or the mean.
            lowest = low;
            highest = high;
            sum += next.value;
            ++k;
        }

        const double duration = (points[(size_t) k].time - points[(size_t) i].time) * params.lengthBeats;

        if (k - i + 1 >= 3 && duration >= params.minPlateauBeats)
        {
            // The mean counts points, not time, so densely sampled stretches weigh more. With a
            // snap margin of 0.05, a mean of 0.97 becomes 1 and a mean of 0.04 becomes 0.
            double level = sum / (k - i + 1);
            if (level <= params.snapMargin)
                level = 0.0;
            else if (level >= 1.0 - params.snapMargin)
                level = 1.0;

            // The two points keep their times and their outer handles, which shape the
            // neighbouring segments; the handles facing each other are zeroed so that the line
            // between them is flat.
            auto first = points[(size_t) i];
            first.value = level;
            first.handleOutX = first.handleOutY = 0.0;

            auto last = points[(size_t) k];
            last.value = level;
            last.handleInX = last.handleInY = 0.0;

            result.push_back (first);
            result.push_back (last);
            changed = true;
            i = k + 1;
            continue;
        }

        // A run that does not qualify gives up just its first point and the search starts again at
        // the next one, so a plateau that begins inside the failed run is still found.
        result.push_back (points[(size_t) i]);
        ++i;
    }

    points.swap (result);
    return changed;
}

/** The points that carry the curve's shape: its ends, spikes, and corners between a flat step and
    a moving one. */
std::vector<bool> shapeCarryingPoints (const CurvePointList& points, const ExprRefitParams& params)
{
    // The list must not be empty, as the first and last flags are set unconditionally. The flag on
    // the last point is also what ends the search for the next shape point in refitSpans.
    const size_t n = points.size();
    std::vector<bool> marked (n, false);
    marked.front() = marked.back() = true;

    for (size_t i = 1; i + 1 < n; ++i)
    {
        const double before = points[i - 1].value, here = points[i].value, after = points[i + 1].value;
        // The point has to clear both neighbours on the same side. With a threshold of 0.18, the
        // values 0.2, 0.5, 0.25 mark the middle one, as 0.5 - 0.25 = 0.25; with 0.2, 0.4, 0.25 it
        // stands out by 0.15 and is not a spike.
        const bool spike = here - std::max (before, after) > params.spikeThreshold
                           || std::min (before, after) - here > params.spikeThreshold;
        const bool flatIn = std::abs (here - before) <= params.plateauBand;
        const bool flatOut = std::abs (after - here) <= params.plateauBand;
        // Two flat steps or two moving ones leave the point unmarked, so the inside of a ramp can
        // be replaced as a whole.
        marked[i] = spike || flatIn != flatOut;
    }

    return marked;
}

/** One straight or Bezier segment standing for the curve from h to a, as handles for its ends. */
struct SpanRefit
{
    bool accepted = false;
    bool curved = false;
    double outY = 0.0, inY = 0.0;
};

// Tries a straight line when the ends are close in value, then a cubic Bezier, and measures each
// against the curve between points h and a. The default result means that neither fitted and the
// span's points should stay.
SpanRefit refitSpan (const CurvePointList& curve, int h, int a, const ExprRefitParams& params)
{
    const double th = curve[(size_t) h].time, span = curve[(size_t) a].time - th;
    const double vh = curve[(size_t) h].value, va = curve[(size_t) a].value;
    const double rise = std::abs (va - vh);

    double samples[kRefitSpanSamples];
    double lowest = 0.0, highest = 0.0;

    for (int j = 0; j < kRefitSpanSamples; ++j)
    {
        // Samples come from the source points, not from the list being rebuilt, so errors of
        // earlier refits do not add up along the curve.
        samples[j] = evalPitchCurve (curve, th + span * j / (kRefitSpanSamples - 1));
        lowest = j == 0 ? samples[j] : std::min (lowest, samples[j]);
        highest = j == 0 ? samples[j] : std::max (highest, samples[j]);
    }

    // Compares a candidate, given as a function of the position 0..1 across the span, with the
    // samples. It yields both the RMS and the largest error: the first judges the overall fit, the
    // second catches a short bump that the average would hide.
    const auto errorsOf = [&samples] (auto&& valueAt, double& rms, double& largest)
    {
        double sum = 0.0;
        largest = 0.0;
        for (int j = 0; j < kRefitSpanSamples; ++j)
        {
            const double e = std::abs (valueAt ((double) j / (kRefitSpanSamples - 1)) - samples[j]);
            sum += e * e;
            largest = std::max (largest, e);
        }
        rms = std::sqrt (sum / kRefitSpanSamples);
    };

    double rms = 0.0, largest = 0.0;

    if (params.straightRise > rise)
    {
        errorsOf ([vh, va] (double u) { return vh + (va - vh) * u; }, rms, largest);

        if (rms <= params.fitRms && largest <= params.fitMaxError)
            return { true, false, 0.0, 0.0 };
    }

    // Handles a third of the span long in time keep the curve's parameter even with time, so the
    // samples' parameters are their positions and the inner values solve by least squares.
    BezierInnerFit valueFit (vh, va);

    for (int j = 0; j < kRefitSpanSamples; ++j)
        valueFit.add ((double) j / (kRefitSpanSamples - 1), samples[j]);

    const auto inner = valueFit.solve();

    if (! inner)
        return {};

    // A Bezier stays within the range of its control values, so clamping the inner ones to the
    // sampled range keeps the fit from swinging above or below the curve it replaces.
    const double inner1 = std::clamp (inner->first, lowest, highest);
    const double inner2 = std::clamp (inner->second, lowest, highest);

    errorsOf ([vh, va, inner1, inner2] (double u) { return cubicBezier1D (u, vh, inner1, inner2, va); }, rms, largest);

    // Larger moves may deviate more. With fitRms 0.055, fitMaxError 0.095 and rmsPerRise 0.1, a
    // rise of 0.8 allows an RMS of 0.08 and a largest error of 1.35 * 0.08 = 0.108; a rise of 0.3
    // falls back to the floors 0.055 and 0.095.
    const double allowance = std::max (rise * params.rmsPerRise, params.fitRms);

    // Handles are offsets from their own end, hence the end values are subtracted from the inner
    // control values.
    if (rms <= allowance && largest <= std::max (kCurvedMaxErrorPerRms * allowance, params.fitMaxError))
        return { true, true, inner1 - vh, inner2 - va };

    return {};
}

/** Replaces the points between consecutive shape points with one segment where it fits. */
bool refitSpans (CurvePointList& points, const ExprRefitParams& params)
{
    const int last = (int) points.size() - 1;
    const auto marked = shapeCarryingPoints (points, params);
    const bool limited = params.maxSpanBeats > 0.0;

    CurvePointList result;
    result.reserve (points.size());
    result.push_back (points.front());
    bool changed = false;
    int h = 0;

    // Keeps the points after h up to the given one, handles included, and moves h there.
    // Throughout the loop the last entry of the result stands for points[h], which is why copying
    // starts at h + 1.
    const auto copyThrough = [&] (int to)
    {
        for (int i = h + 1; i <= to; ++i)
            result.push_back (points[(size_t) i]);
        h = to;
    };

    while (h < last)
    {
        int a = h + 1;
        while (! marked[(size_t) a])
            ++a;

        // Steps back to the farthest point within the limit, which need not be a shape point; the
        // next span then starts from it. One step is taken in any case, so the loop advances even
        // when two neighbours lie farther apart than the limit.
        if (limited)
            while (a > h + 1 && (points[(size_t) a].time - points[(size_t) h].time) * params.lengthBeats > params.maxSpanBeats)
                --a;

        // Neighbouring points have nothing between them to remove, so their segment and its
        // handles stay untouched.
        if (a == h + 1 || ! (points[(size_t) a].time - points[(size_t) h].time >= kMinRefitSpan))
        {
            copyThrough (a);
            continue;
        }

        const auto refit = refitSpan (points, h, a, params);

        if (! refit.accepted)
        {
            copyThrough (a);
            continue;
        }

        // For a span from 0.2 to 0.5 the handles reach 0.1, which puts the control times at 0.2,
        // 0.3, 0.4 and 0.5, the even spacing that refitSpan's parameters assume.
        const double third = (points[(size_t) a].time - points[(size_t) h].time) / 3.0;
        // This point may also end the previous segment, so its incoming handle is left alone and
        // just the outgoing side is rewritten.
        auto& from = result.back();
        auto to = points[(size_t) a];

        from.handleOutX = refit.curved ? third : 0.0;
        from.handleOutY = refit.outY;
        to.handleInX = refit.curved ? -third : 0.0;
        to.handleInY = refit.inY;

        // Each side of a shared point is fitted by itself, so its two handles need not lie on one
        // line.
        if (refit.curved)
            from.handlesBroken = to.handlesBroken = true;

        result.push_back (to);
        changed = true;
        h = a;
    }

    points.swap (result);
    return changed;
}

/** The distance of each pair from the infinite line through the span's ends, or from the first
    end when the ends meet. */
auto distanceFromLineThrough (const std::vector<RdpSample>& pairs, int first, int last) noexcept
{
    // Time and value are used as they are, without bringing them to a common scale. For ends (0,
    // 0) and (0.4, 0.3), of length 0.5, the point (0.2, 0.25) gives |0.2 * 0.3 - 0.25 * 0.4| / 0.5
    // = 0.08.
    const auto start = pairs[(size_t) first];
    const double dx = pairs[(size_t) last].x - start.x;
    const double dy = pairs[(size_t) last].y - start.y;
    const double length = std::sqrt (dx * dx + dy * dy);

    // The returned function refers to the pairs instead of copying them, so it must not outlive
    // them.
    return [&pairs, start, dx, dy, length] (int i) noexcept
    {
        const double offX = pairs[(size_t) i].x - start.x;
        const double offY = pairs[(size_t) i].y - start.y;

        if (length < kRdpMeetingEnds)
            return std::sqrt (offX * offX + offY * offY);

        return std::abs (offX * dy - offY * dx) / length;
    };
}
} // namespace

void reduceCurvePoints (CurvePointList& points, int mode, double strength, double startBeat, double lengthBeats,
                        double gridBeats, bool carriesLfo, bool highSampleCapture, double scale, double spanLimitBeats)
{
    // This comes before the clean-up, so a raw take keeps even its non-finite points.
    if (mode != kSimplifyMusical && mode != kSimplifyGeometric)
        return;

    // Must run before anything is measured: a NaN time or value would spoil the distances and
    // ranges computed from it.
    removeNonFinitePoints (points);

    if (points.size() <= 2)
        return;

    if ((int) points.size() > kPreThinAbove)
    {
        auto thinned = rdpKeptPoints (points, kPreThinTolerance);
        if (thinned.size() >= 2)
            points.swap (thinned);
    }

    const double s = curveStrengthIn01 (strength);
    // At strength 0.5 and scale 0.6 this is 0.033 * 0.6 = 0.0198, or 0.0012 for high-sample
    // capture. There the strength no longer affects this tolerance, though in the Musical mode it
    // still widens the other bands.
    const double tolerance = highSampleCapture ? kCurveHighSampleTolerance * scale
                                               : (kCurveTolerance + kCurveTolerancePerStrength * s) * scale;

    // The count is taken after cleaning and pre-thinning, so a curve can drop to this path because
    // of the points it lost there.
    if (mode == kSimplifyGeometric || (int) points.size() < kMinMusicalCurvePoints)
    {
        points = rdpKeptPoints (points, tolerance);
        return;
    }

    auto reduced = musicalReduce (points, musicalCurveParams (s, scale, startBeat, lengthBeats, gridBeats, tolerance));

    // An LFO's wave rides on the curve's points; a refit would move the ground under it.
    if (! carriesLfo && reduced.size() >= 2)
        refitExpressionCurve (reduced, refitParams (s, scale, lengthBeats, spanLimitBeats));

    // A result that is longer than its input or has fewer than two points is dropped, and the
    // cleaned, possibly pre-thinned points stay.
    if (reduced.size() >= 2 && reduced.size() <= points.size())
        points.swap (reduced);
}

bool refitExpressionCurve (CurvePointList& points, const ExprRefitParams& params)
{
    if (points.size() < 3)
        return false;

    // Flattening can leave just the two points of one plateau, so the size is tested again before
    // the spans are refitted.
    bool changed = flattenPlateaus (points, params);

    if (points.size() > 2)
        changed = refitSpans (points, params) || changed;

    return changed;
}

std::vector<bool> rdpKeepMask (const std::vector<RdpSample>& pairs, double tolerance)
{
    std::vector<bool> keep (pairs.size(), false);

    if (pairs.empty())
        return keep;

    keep.front() = keep.back() = true;
    // The first function builds the distance measure for a span, the second marks an index as
    // kept. A single pair gives the span 0..0, with its one flag already set above.
    walkRdpSplits (0, (int) pairs.size() - 1, tolerance,
                   [&pairs] (int first, int last) { return distanceFromLineThrough (pairs, first, last); },
                   [&keep] (int i) { keep[(size_t) i] = true; });
    return keep;
}

CurvePointList rdpKeptPoints (const CurvePointList& points, double tolerance)
{
    // Kept points are copied whole, so their handles survive unchanged although the neighbours
    // they were shaped for may be gone.
    const auto keep = rdpKeepMask (timeValuePairs (points), tolerance);
    CurvePointList kept;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            kept.push_back (points[i]);
    return kept;
}

bool removeNonFinitePoints (CurvePointList& points)
{
    const auto before = points.size();
    bool changed = false;

    // A bad time or value costs the whole point, while a bad handle below is merely zeroed, since
    // the point still has a usable position.
    points.erase (std::remove_if (points.begin(), points.end(),
                                  [] (const CurvePoint& p) { return ! std::isfinite (p.time) || ! std::isfinite (p.value); }),
                  points.end());

    for (auto& p : points)
    {
        for (double* handle : { &p.handleInX, &p.handleInY, &p.handleOutX, &p.handleOutY })
        {
            if (! std::isfinite (*handle))
            {
                *handle = 0.0;
                changed = true;
            }
        }
    }

    // Removals show up as a change in size, repaired handles through the flag.
    return changed || points.size() != before;
}
