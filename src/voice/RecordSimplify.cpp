#include "voice/RecordSimplify.h"

#include "model/CurveLfoRender.h"
#include "voice/CurveReduction.h"
#include "voice/MusicalReduce.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pitch tolerances in semitones, durations in beats; "per strength" values grow with the pitch
// strength 0..1.
constexpr double kTakeHighSampleTolerance = 0.002;
/** The geometric tolerance at strength 0; it grows tenfold up to strength 1. */
constexpr double kTakePitchTolerance = 0.008;
constexpr double kTakeToleranceGrowth = 10.0;
constexpr double kTakePreThinTolerance = 0.002;
constexpr double kTakeHighSampleReduceTolerance = 0.004;
constexpr double kTakeHoldBand = 0.04, kTakeHoldBandPerStrength = 0.06;
constexpr double kTakeMinHoldBeats = 0.1;
constexpr double kTakeHighSampleProminence = 0.05;
constexpr double kTakeProminence = 0.06, kTakeProminencePerStrength = 0.3;
constexpr double kTakeMinGapBeats = 0.015, kTakeMinGapPerStrength = 0.05;
constexpr double kTakeOnBeatWindow = 0.045;
constexpr double kTakeStraightRise = 0.3;

constexpr int kMinMusicalTakePoints = 4;
constexpr int kMinGeometricTakePoints = 3;

/** A pitch LFO covers its range widened by this on both sides, and its anchors lie this close to
    the range's ends; the same holds for an expression LFO's anchors. */
constexpr double kLfoEdge = 1e-9;
/** Between LFOs a crowded point this close to the line through its neighbours adds nothing. */
constexpr double kMinBetweenLfosLine = 0.08;
constexpr double kBetweenLfosLinePerReduce = 1.2;
constexpr double kLineEndsMeet = 1e-12;

MusicalReduceParams takePitchParams (const Note& note, bool highSampleCapture, double s, double tolerance,
                                     double gridBeats)
{
    MusicalReduceParams params;
    params.holdBand = highSampleCapture ? kTakeHoldBand : kTakeHoldBand + kTakeHoldBandPerStrength * s;
    params.minHoldBeats = kTakeMinHoldBeats;
    params.minProminence = highSampleCapture ? kTakeHighSampleProminence
                                             : kTakeProminence + kTakeProminencePerStrength * s;
    params.reduceTolerance = highSampleCapture ? kTakeHighSampleReduceTolerance : tolerance;
    params.gridBeats = gridBeats;
    params.minGapBeats = kTakeMinGapBeats + kTakeMinGapPerStrength * s;
    params.onBeatWindow = kTakeOnBeatWindow;
    params.startBeat = note.startBeat;
    params.lengthBeats = note.lengthBeats;
    params.straightRise = kTakeStraightRise;
    return params;
}

/** Musical reduction of a run of pitch points, thinned first when it is too long to fit in
    segments. */
CurvePointList musicalPitch (CurvePointList points, const MusicalReduceParams& params)
{
    if ((int) points.size() > kPreThinAbove)
    {
        auto thinned = rdpKeptPoints (points, kTakePreThinTolerance);
        if (thinned.size() >= 2)
            points.swap (thinned);
    }

    return musicalReduce (points, params);
}

bool isCoveredByLfo (const Note& note, double time) noexcept
{
    return std::any_of (note.pitchLfos.begin(), note.pitchLfos.end(), [time] (const CurveLfo& lfo)
                        { return time >= lfo.startT - kLfoEdge && time <= lfo.endT + kLfoEdge; });
}

double distanceFromNeighbourLine (const CurvePoint& a, const CurvePoint& b, const CurvePoint& p) noexcept
{
    const double span = b.time - a.time;
    const double along = std::abs (span) <= kLineEndsMeet ? 0.0 : (p.time - a.time) / span;
    return std::abs (p.value - (a.value + (b.value - a.value) * along));
}

/** The LFOs' stretches keep their points; the runs between them are reduced, then crowded points
    that lie on the line through their neighbours go. */
void reducePitchBetweenLfos (Note& note, const MusicalReduceParams& params)
{
    CurvePointList result, pending;
    result.reserve (note.pitchPoints.size());

    const auto flush = [&]
    {
        if ((int) pending.size() >= kMinMusicalTakePoints)
            pending = musicalPitch (std::move (pending), params);
        result.insert (result.end(), pending.begin(), pending.end());
        pending.clear();
    };

    for (const auto& p : note.pitchPoints)
    {
        if (isCoveredByLfo (note, p.time))
        {
            flush();
            result.push_back (p);
        }
        else
        {
            pending.push_back (p);
        }
    }

    flush();

    const double lineTolerance = std::max (kBetweenLfosLinePerReduce * params.reduceTolerance, kMinBetweenLfosLine);
    bool removed = true;

    while (removed && result.size() > 2)
    {
        removed = false;
        CurvePointList survivors;
        survivors.reserve (result.size());
        survivors.push_back (result.front());

        // A removed point's place is taken by the next one, whose earlier neighbour is then the
        // survivor before the removed point.
        for (size_t i = 1; i + 1 < result.size(); ++i)
        {
            const auto& previous = survivors.back();
            const auto& p = result[i];
            const auto& next = result[i + 1];
            const double gapBeats = std::min (p.time - previous.time, next.time - p.time) * params.lengthBeats;

            if (! isCoveredByLfo (note, p.time) && gapBeats <= params.minGapBeats
                && distanceFromNeighbourLine (previous, next, p) <= lineTolerance)
            {
                removed = true;
                continue;
            }

            survivors.push_back (p);
        }

        survivors.push_back (result.back());
        result.swap (survivors);
    }

    note.pitchPoints.swap (result);
}

/** The index of the first (or the last) point lying within kLfoEdge of the time, or -1. */
int firstPointAtTime (const CurvePointList& points, double time) noexcept
{
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].time - time) <= kLfoEdge)
            return (int) i;
    return -1;
}

int lastPointAtTime (const CurvePointList& points, double time) noexcept
{
    for (size_t i = points.size(); i-- > 0;)
        if (std::abs (points[i].time - time) <= kLfoEdge)
            return (int) i;
    return -1;
}

bool namesAPoint (int anchor, const CurvePointList& points) noexcept
{
    return anchor >= 0 && (size_t) anchor < points.size();
}

/** After the points changed the anchors are found again by time; otherwise only an index that
    names no point is let go. */
void anchorLfoAgain (int& startAnchor, int& endAnchor, double startT, double endT, const CurvePointList& points,
                     bool pointsChanged) noexcept
{
    if (pointsChanged)
    {
        startAnchor = firstPointAtTime (points, startT);
        endAnchor = lastPointAtTime (points, endT);
        return;
    }

    if (! namesAPoint (startAnchor, points))
        startAnchor = -1;
    if (! namesAPoint (endAnchor, points))
        endAnchor = -1;
}

CurvePointList& expressionCurveOfType (Note& note, int type) noexcept
{
    return type == ExprLfo::kSlide ? note.slidePoints : type == ExprLfo::kPan ? note.panPoints : note.pressurePoints;
}

bool hasExprLfoOn (const Note& note, int type) noexcept
{
    return std::any_of (note.exprLfos.begin(), note.exprLfos.end(),
                        [type] (const ExprLfo& lfo) { return lfo.type == type; });
}

bool sameTimesAndValues (const CurvePointList& a, const CurvePointList& b) noexcept
{
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(), [] (const CurvePoint& p, const CurvePoint& q)
                          { return p.time == q.time && p.value == q.value; });
}

void reducePitch (Note& note, bool highSampleCapture, int mode, double gridBeats, double pitchStrength,
                  bool lfosCaptured)
{
    auto& pitch = note.pitchPoints;
    const double s = std::isfinite (pitchStrength) ? std::clamp (pitchStrength, 0.0, 1.0) : 0.0;
    const double tolerance = highSampleCapture ? kTakeHighSampleTolerance
                                               : kTakePitchTolerance * std::pow (kTakeToleranceGrowth, s);
    const auto params = takePitchParams (note, highSampleCapture, s, tolerance, gridBeats);

    if (! lfosCaptured)
    {
        if (mode == kSimplifyGeometric || (int) pitch.size() < kMinMusicalTakePoints)
        {
            if ((int) pitch.size() >= kMinGeometricTakePoints)
                pitch = rdpKeptPoints (pitch, tolerance);
        }
        else
        {
            pitch = musicalPitch (std::move (pitch), params);
        }
    }
    else if (mode == kSimplifyMusical && ! note.pitchLfos.empty() && (int) pitch.size() >= kMinMusicalTakePoints)
    {
        reducePitchBetweenLfos (note, params);
    }
}
} // namespace

void RecordSimplify (Note& note, bool highSampleCapture, int mode, double gridBeats, double pitchStrength,
                     double expressionStrength, bool lfosCaptured)
{
    if (! note.recordedExpression)
        return;

    note.recordedExpression = false;

    if (mode != kSimplifyMusical && mode != kSimplifyGeometric)
        return;

    const auto pitchBefore = note.pitchPoints;
    removeNonFinitePoints (note.pitchPoints);
    reducePitch (note, highSampleCapture, mode, gridBeats, pitchStrength, lfosCaptured);

    const bool pitchChanged = ! sameTimesAndValues (pitchBefore, note.pitchPoints);

    for (auto& lfo : note.pitchLfos)
        anchorLfoAgain (lfo.startAnchor, lfo.endAnchor, lfo.startT, lfo.endT, note.pitchPoints, pitchChanged);

    // A chop range is pinned to pitch points too; it keeps the note model's own way of finding them.
    const auto pinChop = [&note, pitchChanged] (int& anchor, double time)
    {
        if (anchor >= 0)
            anchor = pitchChanged ? ChopAnchorFinder::indexAtTime (note.pitchPoints, anchor, time)
                                  : (namesAPoint (anchor, note.pitchPoints) ? anchor : -1);
    };
    pinChop (note.chop.rangeStartAnchor, note.chop.rangeStart);
    pinChop (note.chop.rangeEndAnchor, note.chop.rangeEnd);

    for (int type : { ExprLfo::kPressure, ExprLfo::kSlide, ExprLfo::kPan })
    {
        auto& curve = expressionCurveOfType (note, type);
        const auto before = curve;

        reduceCurvePoints (curve, mode, expressionStrength, note.startBeat, note.lengthBeats, gridBeats,
                           hasExprLfoOn (note, type), highSampleCapture);

        const bool changed = ! sameTimesAndValues (before, curve);

        for (auto& lfo : note.exprLfos)
            if (lfo.type == type)
                anchorLfoAgain (lfo.startAnchor, lfo.endAnchor, lfo.startT, lfo.endT, curve, changed);
    }
}
