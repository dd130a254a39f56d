/*
 * Evaluates a note's pitch and expression at a beat, and keeps LFO spans and the chop range
 * attached to curve points while those points are edited. A reader turns the beat into note time,
 * then uses the first LFO that covers it and has generated points, or else the curve itself.
 * Anchors are plain indices, so after an edit they must name the right points again
 * (shiftLfoAnchors, remapLfoAnchors or reanchorLfos) before refitLfosToAnchors copies the times of
 * those points into the spans.
 */
#include "model/Note.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A span no longer than this counts as having no length, and a value shift no larger than this as
// no shift.
constexpr double kSpanEpsilon = 1e-9;

template <typename List>
void takeList (List& target, List& source) noexcept
{
    target = std::move (source);
    // the explicit clear keeps "a moved-from record has empty lists" true on every library
    source.clear();
}

using NoteEditHelpers::isValidIndex;

void ensureFlatDefault (CurvePointList& points, double value)
{
    if (! points.empty())
        return;

    points.emplace_back (0.0, value);
    points.emplace_back (1.0, value);
}

/** Stretches an LFO's generated points from its old span onto S..F (times only; handles and
    values untouched), when both spans have a length. */
template <typename Lfo>
void rescaleGeneratedTimes (Lfo& lfo, double newStart, double newEnd) noexcept
{
    const double oldLength = lfo.endT - lfo.startT;
    const double newLength = newEnd - newStart;

    // Both tests matter: an old span without length would divide by zero, and a new one would
    // collapse the points onto one time for good. Example: a span 0.2..0.6 moved to 0.4..0.6 takes
    // a point at 0.3 to 0.4 + 0.1 × 0.2 / 0.4 = 0.45.
    if (oldLength > kSpanEpsilon && newLength > kSpanEpsilon)
        for (auto& p : lfo.generatedPoints)
            p.time = newStart + (p.time - lfo.startT) * newLength / oldLength;
}
} // namespace

Note::Note (Note&& other) noexcept
{
    *this = std::move (other);
}

// The fields are listed by hand and the move constructor comes through here too, so a field added
// to Note must be added here as well, or a moved note loses its value.
Note& Note::operator= (Note&& other) noexcept
{
    // On a self-move takeList would clear the very lists it is meant to keep.
    if (this == &other)
        return *this;

    noteNumber = other.noteNumber;
    microPitch = other.microPitch;
    startBeat = other.startBeat;
    lengthBeats = other.lengthBeats;
    velocity = other.velocity;
    takeList (pitchPoints, other.pitchPoints);
    takeList (pressurePoints, other.pressurePoints);
    takeList (slidePoints, other.slidePoints);
    takeList (panPoints, other.panPoints);
    pressureEdited = other.pressureEdited;
    slideEdited = other.slideEdited;
    panEdited = other.panEdited;
    releaseVelocity = other.releaseVelocity;
    playEndBeat = other.playEndBeat;
    curveOriginBeat = other.curveOriginBeat;
    id = other.id;
    ghosted = other.ghosted;
    hasCustomColours = other.hasCustomColours;
    colourA = other.colourA;
    colourB = other.colourB;
    designDefault = other.designDefault;
    exprColourMode = other.exprColourMode;
    exprGradient = other.exprGradient;
    takeList (gradientStops, other.gradientStops);
    exprCcLane = other.exprCcLane;
    lineWidth = other.lineWidth;
    linkGroup = other.linkGroup;
    opacity = other.opacity;
    hasPointColour = other.hasPointColour;
    pointColour = other.pointColour;
    takeList (pitchLfos, other.pitchLfos);
    takeList (exprLfos, other.exprLfos);
    hasChop = other.hasChop;
    chop = std::move (other.chop);
    recordedExpression = other.recordedExpression;
    return *this;
}

// Reorders the points without touching any anchor, so a stored index may name another point
// afterwards. Points with equal times may change places, as std::sort is not stable.
void Note::sortPitchPoints()
{
    std::sort (pitchPoints.begin(), pitchPoints.end(),
               [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}

void Note::ensurePressureDefault() { ensureFlatDefault (pressurePoints, kDefaultPressure); }
void Note::ensureSlideDefault()    { ensureFlatDefault (slidePoints, kDefaultSlide); }
void Note::ensurePanDefault()      { ensureFlatDefault (panPoints, kDefaultPan); }

double Note::normalisedTimeAt (double beat) const noexcept
{
    // A note too short to carry a curve reads its curves at their start rather than dividing by
    // (almost) zero.
    if (lengthBeats < kMinCurveLength)
        return 0.0;

    // Example: with startBeat 4, lengthBeats 2 and no curve origin, beat 5 reads time 0.5 and beat
    // 7 clamps to 1. With curveOriginBeat 3, beat 5 already reads time 1.
    const double origin = curveOriginBeat >= 0.0 ? curveOriginBeat : startBeat;
    return std::min (1.0, std::max (0.0, (beat - origin) / lengthBeats));
}

double Note::pitchOffsetAt (double beat) const noexcept
{
    // A note this short gets no pitch offset at all, whereas the expression readers still read
    // their curves at time 0.
    if (lengthBeats < kMinCurveLength)
        return 0.0;

    return pitchOffsetAtNormalised (normalisedTimeAt (beat));
}

double Note::pitchOffsetAtNormalised (double t) const noexcept
{
    // Callers can come here directly with a time of their own, so the clamp of normalisedTimeAt is
    // not enough.
    t = std::min (1.0, std::max (0.0, t));

    // List order decides where spans overlap or touch: if one LFO ends at 0.5 and another starts
    // there, the earlier in the list is read at 0.5. An LFO without generated points is passed
    // over.
    for (const auto& lfo : pitchLfos)
        if (lfo.startT <= t && t <= lfo.endT && ! lfo.generatedPoints.empty())
            return evalPitchCurve (lfo.generatedPoints, t);

    return evalPitchCurve (pitchPoints, t);
}

double Note::expressionAt (double beat, const CurvePointList& points, int lfoType,
                           double emptyValue) const noexcept
{
    if (points.empty() && exprLfos.empty())
        return emptyValue;

    const double t = normalisedTimeAt (beat);

    // The list mixes the LFOs of all three expression curves, so the type has to match as well as
    // the time.
    for (const auto& lfo : exprLfos)
        if (lfo.type == lfoType && lfo.startT <= t && t <= lfo.endT && ! lfo.generatedPoints.empty())
            return evalExpressionCurve (lfo.generatedPoints, t);

    return evalExpressionCurve (points, t);
}

double Note::pressureAt (double beat) const noexcept
{
    return expressionAt (beat, pressurePoints, ExprLfo::kPressure, kDefaultPressure);
}

double Note::slideAt (double beat) const noexcept
{
    return expressionAt (beat, slidePoints, ExprLfo::kSlide, kDefaultSlide);
}

double Note::panAt (double beat) const noexcept
{
    return expressionAt (beat, panPoints, ExprLfo::kPan, kDefaultPan);
}

void Note::reanchorLfos()
{
    for (auto& lfo : pitchLfos)
    {
        // The lookup goes by the span times stored in the LFO, so it has to run before
        // refitLfosToAnchors changes them. A match can also pin an end that was free; without one,
        // the old index stays if it is still in range, else the end becomes free.
        const int start = CurveLfoAnchorFinder::indexAtTime (pitchPoints, lfo.startT);
        const int end = CurveLfoAnchorFinder::indexAtTime (pitchPoints, lfo.endT);

        lfo.startAnchor = start >= 0 ? start : (isValidIndex (lfo.startAnchor, pitchPoints) ? lfo.startAnchor : -1);
        lfo.endAnchor = end >= 0 ? end : (isValidIndex (lfo.endAnchor, pitchPoints) ? lfo.endAnchor : -1);
    }

    if (hasChop)
    {
        // Unlike an LFO end, a free chop end stays free: only an end that already has an anchor is
        // looked up again.
        if (chop.rangeStartAnchor >= 0)
            chop.rangeStartAnchor = ChopAnchorFinder::indexAtTime (pitchPoints, chop.rangeStartAnchor, chop.rangeStart);

        if (chop.rangeEndAnchor >= 0)
            chop.rangeEndAnchor = ChopAnchorFinder::indexAtTime (pitchPoints, chop.rangeEndAnchor, chop.rangeEnd);
    }
}

void Note::refitLfosToAnchors()
{
    for (auto& lfo : pitchLfos)
    {
        const bool startValid = isValidIndex (lfo.startAnchor, pitchPoints);
        const bool endValid = isValidIndex (lfo.endAnchor, pitchPoints);

        // Values follow the anchor points only when both ends are pinned: with one free end there
        // is no second value to interpolate the shift towards.
        double db = 0.0, de = 0.0;
        bool shiftValues = false;

        if (startValid && endValid)
        {
            // The shift at each end is the anchor point's present value less the value the LFO
            // stored at its last fit.
            db = pitchPoints[(size_t) lfo.startAnchor].value - lfo.startValue;
            de = pitchPoints[(size_t) lfo.endAnchor].value - lfo.endValue;
            shiftValues = std::abs (db) > kSpanEpsilon || std::abs (de) > kSpanEpsilon;
        }

        const double newStart = startValid ? pitchPoints[(size_t) lfo.startAnchor].time : lfo.startT;
        const double newEnd = endValid ? pitchPoints[(size_t) lfo.endAnchor].time : lfo.endT;

        if (newStart != lfo.startT || newEnd != lfo.endT)
        {
            // The rescale reads the old span from the LFO, so it must come before startT and endT
            // are overwritten.
            rescaleGeneratedTimes (lfo, newStart, newEnd);
            lfo.startT = newStart;
            lfo.endT = newEnd;
        }

        if (shiftValues)
        {
            // The times already lie on the new span here, so g runs from 0 at its start to 1 at
            // its end.
            const double length = lfo.endT - lfo.startT;

            for (auto& p : lfo.generatedPoints)
            {
                const double g = length > kSpanEpsilon ? std::min (1.0, std::max (0.0, (p.time - lfo.startT) / length))
                                                       : 0.0;
                // The shift is blended along the span: with db 1 and de 3, a point halfway rises
                // by 2. In a span without length g is 0, so the points all take the start shift.
                p.value += db + (de - db) * g;
            }

            // Storing the new end values makes the next call find no shift; otherwise it would add
            // the same one again.
            lfo.startValue += db;
            lfo.endValue += de;
        }
    }

    for (auto& lfo : exprLfos)
    {
        // The anchors index the list chosen here, and a type that is neither pressure nor slide
        // falls to pan. These LFOs follow their anchors in time only; their values stay.
        const CurvePointList& curve = lfo.type == ExprLfo::kPressure ? pressurePoints
                                    : lfo.type == ExprLfo::kSlide    ? slidePoints
                                                                     : panPoints;

        const double newStart = isValidIndex (lfo.startAnchor, curve) ? curve[(size_t) lfo.startAnchor].time : lfo.startT;
        const double newEnd = isValidIndex (lfo.endAnchor, curve) ? curve[(size_t) lfo.endAnchor].time : lfo.endT;

        if (newStart == lfo.startT && newEnd == lfo.endT)
            continue;

        rescaleGeneratedTimes (lfo, newStart, newEnd);
        lfo.startT = newStart;
        lfo.endT = newEnd;
    }

    if (hasChop)
    {
        // A free or out-of-range anchor leaves its end of the range where it is.
        if (isValidIndex (chop.rangeStartAnchor, pitchPoints))
            chop.rangeStart = pitchPoints[(size_t) chop.rangeStartAnchor].time;

        if (isValidIndex (chop.rangeEndAnchor, pitchPoints))
            chop.rangeEnd = pitchPoints[(size_t) chop.rangeEndAnchor].time;
    }
}

void Note::shiftLfoAnchors (int removedIndex, int insertedIndex)
{
    // Walking from the back lets an erase move only LFOs that have already been handled.
    for (int i = (int) pitchLfos.size() - 1; i >= 0; --i)
    {
        auto& lfo = pitchLfos[(size_t) i];

        // Removal is applied before insertion, so insertedIndex counts in the list as it stands
        // after the removal. Example: with 1 removed and 3 inserted, an anchor at 4 goes to 3 and
        // back to 4, while one at 3 goes to 2 and stays.
        if (removedIndex >= 0)
        {
            // An LFO that lost the point it was pinned to has nothing left to follow.
            if (lfo.startAnchor == removedIndex || lfo.endAnchor == removedIndex)
            {
                pitchLfos.erase (pitchLfos.begin() + i);
                continue;
            }

            if (lfo.startAnchor > removedIndex) --lfo.startAnchor;
            if (lfo.endAnchor > removedIndex)   --lfo.endAnchor;
        }

        if (insertedIndex >= 0)
        {
            if (lfo.startAnchor >= insertedIndex) ++lfo.startAnchor;
            if (lfo.endAnchor >= insertedIndex)   ++lfo.endAnchor;
        }
    }

    if (! hasChop)
        return;

    if (removedIndex >= 0)
    {
        // If the removed point was the first, this gives -1 and the end becomes free.
        if (chop.rangeEndAnchor == removedIndex)
            chop.rangeEndAnchor = removedIndex - 1;
        else if (chop.rangeEndAnchor > removedIndex)
            --chop.rangeEndAnchor;

        // A start pinned to the removed point keeps its index and so names the following point,
        // unless the removed point was the last one: then there is no following point to name.
        if (chop.rangeStartAnchor > removedIndex)
            --chop.rangeStartAnchor;
        else if (chop.rangeStartAnchor == removedIndex && ! isValidIndex (removedIndex, pitchPoints))
            chop.rangeStartAnchor = -1;

        // A range 2..3 that loses either of its points ends up as 2..2, which spans nothing, so
        // the chop goes off. A range with a free end is not compared.
        if (chop.rangeStartAnchor >= 0 && chop.rangeEndAnchor >= 0 && chop.rangeStartAnchor >= chop.rangeEndAnchor)
        {
            hasChop = false;
            chop.rangeStartAnchor = -1;
            chop.rangeEndAnchor = -1;
        }
    }

    // The removal above may just have switched the chop off. Free ends stay at -1, since that is
    // below every inserted index.
    if (insertedIndex >= 0 && hasChop)
    {
        if (chop.rangeStartAnchor >= insertedIndex) ++chop.rangeStartAnchor;
        if (chop.rangeEndAnchor >= insertedIndex)   ++chop.rangeEndAnchor;
    }
}

void Note::remapLfoAnchors (const std::vector<int>& oldToNew) noexcept
{
    const auto remap = [&oldToNew] (int& anchor)
    {
        // A free anchor, or one beyond the map, keeps its value. With the map {0, 2, 3}, made for
        // a point inserted at index 1, an anchor at 1 becomes 2. Each anchor must pass through
        // once only, as a second pass would map the new index again.
        if (anchor >= 0 && (size_t) anchor < oldToNew.size())
            anchor = oldToNew[(size_t) anchor];
    };

    for (auto& lfo : pitchLfos)
    {
        remap (lfo.startAnchor);
        remap (lfo.endAnchor);
    }

    if (hasChop)
    {
        remap (chop.rangeStartAnchor);
        remap (chop.rangeEndAnchor);
    }
}

void Note::propagateOriginValues() noexcept
{
    // Only the unbroken run of origin points at the end is rewritten; one that lies before an
    // ordinary point is left alone.
    int lastOrdinary = (int) pitchPoints.size() - 1;

    while (lastOrdinary >= 0 && pitchPoints[(size_t) lastOrdinary].isOrigin)
        --lastOrdinary;

    // An empty curve, or one made of origin points alone, has no ordinary value to repeat and
    // stays unchanged.
    if (lastOrdinary < 0)
        return;

    const double value = pitchPoints[(size_t) lastOrdinary].value;

    for (size_t i = (size_t) lastOrdinary + 1; i < pitchPoints.size(); ++i)
    {
        pitchPoints[i].value = value;
        pitchPoints[i].time = 1.0;
    }
}
