#include "voice/TakePolish.h"

#include "model/CurveEval.h"
#include "voice/BezierInnerFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The helpers live in a namespace of their own: a unity batch joins this file with its neighbours.
namespace
{
namespace polish
{
constexpr double kFlatValue = 0.02;
constexpr double kLfoEdge = 1e-6;
constexpr double kLeastSpan = 1e-9;
constexpr double kLeastLength = 1e-9;
/** A stair step sits between two moves of more than this, both the same way. */
constexpr double kLeastStairRise = 0.15;
constexpr int kSamples = 49;
constexpr double kCurveMaxErrorScale = 1.35;
/** A point moves onto the beat grid by at most this share of the grid. */
constexpr double kTimeSnapShare = 0.35;
constexpr double kLeastTimeSnap = 1e-9;
/** A point moved onto the grid keeps this much time from its neighbours. */
constexpr double kNeighbourGap = 1e-4;
/** An LFO end is pinned on the nearest point within this time. */
constexpr double kAnchorReach = 1e-4;

/** Whether the time lies inside or at an end of a pitch LFO: what the LFO rides on stays put. */
bool isProtected (const std::vector<CurveLfo>& lfos, double time) noexcept
{
    return std::any_of (lfos.begin(), lfos.end(), [time] (const CurveLfo& lfo)
    {
        return (lfo.startT + kLfoEdge < time && time < lfo.endT - kLfoEdge)
               || std::abs (time - lfo.startT) <= kLfoEdge || std::abs (time - lfo.endT) <= kLfoEdge;
    });
}

/** The point nearest the time within kAnchorReach (the lower index of equals), else -1. */
int anchorNear (const CurvePointList& points, double time) noexcept
{
    int best = -1;
    double bestDistance = kAnchorReach;

    for (int i = 0; i < (int) points.size(); ++i)
    {
        const double distance = std::abs (points[(size_t) i].time - time);

        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

void reanchor (Note& note) noexcept
{
    for (auto& lfo : note.pitchLfos)
    {
        lfo.startAnchor = anchorNear (note.pitchPoints, lfo.startT);
        lfo.endAnchor = anchorNear (note.pitchPoints, lfo.endT);
    }
}

/** Drops points whose time or value is not a number, zeroes such handles and clears anchors that
    point nowhere, so that nothing later divides or compares by a NaN; whether it changed anything. */
bool repairBadInput (Note& note)
{
    auto& points = note.pitchPoints;
    bool changed = false;

    const auto bad = std::remove_if (points.begin(), points.end(), [] (const CurvePoint& p)
                                     { return ! std::isfinite (p.time) || ! std::isfinite (p.value); });
    const bool dropped = bad != points.end();
    points.erase (bad, points.end());

    for (auto& p : points)
        for (double* handle : { &p.handleInX, &p.handleInY, &p.handleOutX, &p.handleOutY })
            if (! std::isfinite (*handle))
            {
                *handle = 0.0;
                changed = true;
            }

    if (dropped)
    {
        reanchor (note);
        return true;
    }

    const int count = (int) points.size();

    for (auto& lfo : note.pitchLfos)
        for (int* anchor : { &lfo.startAnchor, &lfo.endAnchor })
            if (*anchor < -1 || *anchor >= count)
            {
                *anchor = -1;
                changed = true;
            }

    return changed;
}

struct SpanFit
{
    double outX = 0.0, outY = 0.0, inX = 0.0, inY = 0.0;
    bool curved = false;
};

struct FitError
{
    double rms = 0.0, largest = 0.0;
};

FitError errorAgainst (const std::array<double, kSamples>& samples, double start, double span, CurvePoint from,
                       CurvePoint to, const SpanFit& fit)
{
    from.handleOutX = fit.outX;
    from.handleOutY = fit.outY;
    to.handleInX = fit.inX;
    to.handleInY = fit.inY;
    const CurvePointList segment { from, to };
    FitError error;
    double squares = 0.0;

    for (int m = 0; m < kSamples; ++m)
    {
        const double e = evalPitchCurve (segment, start + m * span / (kSamples - 1)) - samples[(size_t) m];
        squares += e * e;
        error.largest = std::max (error.largest, std::abs (e));
    }

    error.rms = std::sqrt (squares / kSamples);
    return error;
}

/** One straight or Bezier segment from point q to point l in place of the points between them,
    when it follows the curve closely enough. */
bool refitSpan (const CurvePointList& points, int q, int l, const TakePolishSettings& settings, SpanFit& fit)
{
    const auto& from = points[(size_t) q];
    const auto& to = points[(size_t) l];
    const double span = to.time - from.time;
    std::array<double, kSamples> samples {};

    for (int m = 0; m < kSamples; ++m)
        samples[(size_t) m] = evalPitchCurve (points, from.time + m * span / (kSamples - 1));

    const auto [lowest, highest] = std::minmax_element (samples.begin(), samples.end());
    const double rise = std::abs (to.value - from.value);

    if (rise < settings.lineMaxSpan)
    {
        fit = {};
        const auto error = errorAgainst (samples, from.time, span, from, to, fit);

        if (error.rms <= settings.rmsTolerance && error.largest <= settings.maxErrorTolerance)
            return true;
    }

    BezierInnerFit valueFit (from.value, to.value);

    for (int m = 0; m < kSamples; ++m)
        valueFit.add ((double) m / (kSamples - 1), samples[(size_t) m]);

    const auto inner = valueFit.solve();

    if (! inner)
        return false;

    const double p1 = std::clamp (inner->first, *lowest, *highest);
    const double p2 = std::clamp (inner->second, *lowest, *highest);
    fit = { span / 3.0, p1 - from.value, -span / 3.0, p2 - to.value, true };

    const auto error = errorAgainst (samples, from.time, span, from, to, fit);
    const double tolerance = std::max (rise * settings.rmsTolerancePerSemitone, settings.rmsTolerance);
    return error.rms <= tolerance
           && error.largest <= std::max (kCurveMaxErrorScale * tolerance, settings.maxErrorTolerance);
}

/** Points that carry shape: the ends, peaks and dips, corners between a flat step and a moving
    one, and everything an LFO rides on. */
std::vector<bool> markKeptPoints (const CurvePointList& points, const std::vector<bool>& protectedPoints,
                                  const TakePolishSettings& settings)
{
    const int n = (int) points.size();
    std::vector<bool> kept (protectedPoints);
    kept.front() = kept.back() = true;

    for (int i = 1; i < n - 1; ++i)
    {
        const double a = points[(size_t) i - 1].value, b = points[(size_t) i].value, c = points[(size_t) i + 1].value;
        const bool peak = b - std::max (a, c) > settings.peakThreshold;
        const bool dip = std::min (a, c) - b > settings.peakThreshold;
        const bool corner = (std::abs (c - b) <= settings.flatStep) != (std::abs (b - a) <= settings.flatStep);

        if (peak || dip || corner)
            kept[(size_t) i] = true;
    }

    return kept;
}

/** A short plateau between two moves the same way is a stair step the voice took on its way:
    its corners stop being kept, so the glide's refit can pass over it. */
void unmarkStairSteps (const CurvePointList& points, const std::vector<bool>& protectedPoints, double len,
                       const TakePolishSettings& settings, std::vector<bool>& kept)
{
    const int n = (int) points.size();
    const auto time = [&] (int i) { return points[(size_t) i].time; };
    const auto value = [&] (int i) { return points[(size_t) i].value; };

    for (int j = 1; j < n - 1;)
    {
        if (! kept[(size_t) j] || protectedPoints[(size_t) j])
        {
            ++j;
            continue;
        }

        int k = j;

        while (k < n - 1 && std::abs (value (k + 1) - value (k)) <= settings.plateauStep)
            ++k;

        if (k == j || k == n - 1)
        {
            ++j;
            continue;
        }

        const double rise1 = value (j) - value (j - 1), rise2 = value (k + 1) - value (k);
        const bool stair = ! protectedPoints[(size_t) k] && (time (k) - time (j)) * len < settings.maxPlateauBeats
                           && std::abs (rise1) > kLeastStairRise && std::abs (rise2) > kLeastStairRise
                           && rise1 * rise2 > 0.0 && (time (j) - time (j - 1)) * len > settings.minRampBeats
                           && (time (k + 1) - time (k)) * len > settings.minRampBeats;

        if (stair)
            kept[(size_t) j] = kept[(size_t) k] = false;

        j = std::max (k, j + 1);
    }
}

/** The kept points joined by refitted spans where a fit holds; the other points stay. */
CurvePointList rebuild (const CurvePointList& points, const std::vector<bool>& kept, const TakePolishSettings& settings,
                        bool& changed)
{
    const int n = (int) points.size();
    CurvePointList out { points.front() };

    for (int q = 0; q < n - 1;)
    {
        int l = q + 1;

        while (l < n - 1 && ! kept[(size_t) l])
            ++l;

        SpanFit fit;
        const bool refitted = l > q + 1 && points[(size_t) l].time - points[(size_t) q].time >= kLeastSpan
                              && refitSpan (points, q, l, settings, fit);

        if (refitted)
        {
            auto& from = out.back();
            from.handleOutX = fit.outX;
            from.handleOutY = fit.outY;

            CurvePoint to = points[(size_t) l];
            to.handleInX = fit.inX;
            to.handleInY = fit.inY;

            if (fit.curved)
                from.handlesBroken = to.handlesBroken = true;

            out.push_back (to);
            changed = true;
        }
        else
        {
            out.insert (out.end(), points.begin() + q + 1, points.begin() + l + 1);
        }

        q = l;
    }

    return out;
}

/** Interior points a little off the beat grid move onto it, never past or onto a neighbour. */
void snapTimesToGrid (CurvePointList& out, const Note& note, double len, double gridBeats,
                      const TakePolishSettings& settings, bool& changed)
{
    const double reach = std::min (kTimeSnapShare * gridBeats, settings.maxTimeSnapBeats);

    for (size_t k = 1; k + 1 < out.size(); ++k)
    {
        auto& p = out[k];

        if (isProtected (note.pitchLfos, p.time))
            continue;

        const double beat = p.time * len + note.startBeat;
        const double shift = std::round (beat / gridBeats) * gridBeats - beat;

        if (! std::isfinite (shift) || std::abs (shift) < kLeastTimeSnap || std::abs (shift) > reach)
            continue;

        const double time = p.time + shift / len;

        if (out[k - 1].time + kNeighbourGap < time && time < out[k + 1].time - kNeighbourGap)
        {
            p.time = time;
            changed = true;
        }
    }
}

/** The polish in its order: repair, flat check, pitch snap, kept points, stair steps, refits, time
    snap; the note is written only when something changed. */
bool run (Note& note, double gridBeats, const TakePolishSettings& settings)
{
    const bool repaired = repairBadInput (note);

    if (clearFlatPitchCurve (note))
        return true;

    const int n = (int) note.pitchPoints.size();

    if (n < 3)
        return repaired;

    const double len = std::isnan (note.lengthBeats) ? kLeastLength : std::max (note.lengthBeats, kLeastLength);
    CurvePointList points = note.pitchPoints;
    std::vector<bool> protectedPoints ((size_t) n);
    bool changed = false;

    for (int i = 0; i < n; ++i)
        protectedPoints[(size_t) i] = isProtected (note.pitchLfos, points[(size_t) i].time);

    // A step of 0 or one that is not a number has no grid to snap onto.
    const double step = settings.pitchStep;

    if (std::isfinite (step) && step > 0.0)
        for (int i = 0; i < n; ++i)
        {
            auto& value = points[(size_t) i].value;
            const double level = std::round (value / step) * step;

            if (! protectedPoints[(size_t) i] && value != level && std::abs (value - level) <= step * settings.snapFraction)
            {
                value = level;
                changed = true;
            }
        }

    auto kept = markKeptPoints (points, protectedPoints, settings);
    unmarkStairSteps (points, protectedPoints, len, settings, kept);
    auto out = rebuild (points, kept, settings, changed);

    if (gridBeats > kLeastTimeSnap && out.size() > 2)
        snapTimesToGrid (out, note, len, gridBeats, settings, changed);

    if (! changed)
        return repaired;

    note.pitchPoints = std::move (out);
    reanchor (note);
    clearFlatPitchCurve (note);
    return true;
}
} // namespace polish
} // namespace

bool clearFlatPitchCurve (Note& note)
{
    if (! note.pitchLfos.empty() || note.pitchPoints.empty())
        return false;

    for (const auto& p : note.pitchPoints)
        if (! (std::abs (p.value) <= polish::kFlatValue) || p.hasHandles())
            return false;

    note.pitchPoints.clear();
    return true;
}

bool TakePolish (Note& note, double gridBeats, const TakePolishSettings& settings)
{
    return polish::run (note, gridBeats, settings);
}
