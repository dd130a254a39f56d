#include "model/NoteStore.h"

#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace NoteEditHelpers;

namespace
{
constexpr double kBakeEdgeGap = 1e-4;

double clampUnit (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

bool allFinite (const CurvePointList& points) noexcept
{
    return std::all_of (points.begin(), points.end(), [] (const CurvePoint& p)
    {
        return isFiniteNumber (p.time) && isFiniteNumber (p.value) && isFiniteNumber (p.handleInX)
            && isFiniteNumber (p.handleInY) && isFiniteNumber (p.handleOutX) && isFiniteNumber (p.handleOutY);
    });
}

void sortByTime (CurvePointList& points)
{
    std::stable_sort (points.begin(), points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}

/** The times of the points an anchor pair names (none for an anchor that names no point). Taken before
    a curve is rebuilt, so that afterwards the anchors can be found again by those times. */
struct AnchorTimes
{
    std::optional<double> start;
    std::optional<double> end;
};

template <typename Lfo>
AnchorTimes anchorTimesOf (const Lfo& lfo, const CurvePointList& curve) noexcept
{
    AnchorTimes times;

    if (isValidIndex (lfo.startAnchor, curve)) times.start = curve[(size_t) lfo.startAnchor].time;
    if (isValidIndex (lfo.endAnchor, curve))   times.end = curve[(size_t) lfo.endAnchor].time;

    return times;
}

/** The anchor after a rebuild: the first point at the remembered time, else none. */
int refind (const std::optional<double>& time, const CurvePointList& curve) noexcept
{
    return time.has_value() ? findPointAtTime (curve, *time) : -1;
}

/** Anchors that do not name a point of their curve would be read as pinned to whatever point later
    comes to stand at that index; they start out as unpinned instead. */
template <typename Lfo>
void dropInvalidAnchors (Lfo& lfo, const CurvePointList& curve) noexcept
{
    if (! isValidIndex (lfo.startAnchor, curve)) lfo.startAnchor = -1;
    if (! isValidIndex (lfo.endAnchor, curve))   lfo.endAnchor = -1;
}

template <typename Lfo>
bool spansOverlap (const Lfo& a, const Lfo& b) noexcept
{
    // spans that only touch do not overlap
    return a.startT < b.endT && a.endT > b.startT;
}
} // namespace

//==================================================================================================
// Expression points

void NoteStore::setExpressionPoints (int id, int curveType, const CurvePointList& points)
{
    if (! allFinite (points))
        return;

    editNoteById (id, [&] (Note& n)
    {
        CurvePointList& curve = expressionCurve (n, curveType);

        std::vector<AnchorTimes> anchored;
        anchored.reserve (n.exprLfos.size());

        for (const auto& lfo : n.exprLfos)
            anchored.push_back (anchorTimesOf (lfo, curve));

        curve = points;
        sortByTime (curve);

        // expression values live in 0..1
        for (auto& p : curve)
            p.value = clampUnit (p.value);

        // The new list has no relation to the old indices: an LFO stays pinned only where a point
        // stands at its anchor's old time.
        for (size_t i = 0; i < n.exprLfos.size(); ++i)
        {
            auto& lfo = n.exprLfos[i];

            if (! lfoLiesOnCurve (lfo.type, curveType))
                continue;

            lfo.startAnchor = refind (anchored[i].start, curve);
            lfo.endAnchor = refind (anchored[i].end, curve);
        }

        expressionEdited (n, curveType) = true;
        return true;
    });
}

void NoteStore::insertExpressionPoint (int id, int curveType, double time, double value)
{
    if (! isFiniteNumber (time) || ! isFiniteNumber (value))
        return;

    editNoteById (id, [&] (Note& n)
    {
        CurvePointList& curve = expressionCurve (n, curveType);
        curve.push_back (CurvePoint (time, clampUnit (value)));

        // Sorting through a permutation keeps every LFO anchor on the point it named; the new
        // point goes after any point at the same time.
        const auto oldToNew = sortStablyByTime (curve);

        for (auto& lfo : n.exprLfos)
        {
            if (! lfoLiesOnCurve (lfo.type, curveType))
                continue;

            for (int* anchor : { &lfo.startAnchor, &lfo.endAnchor })
                if (*anchor >= 0 && (size_t) *anchor < oldToNew.size())
                    *anchor = oldToNew[(size_t) *anchor];
        }

        expressionEdited (n, curveType) = true;
        return true;
    });
}

void NoteStore::moveExpressionPoint (int id, int curveType, int index, double time, double value)
{
    if (! isFiniteNumber (time) || ! isFiniteNumber (value))
        return;

    editNoteById (id, [&] (Note& n)
    {
        CurvePointList& curve = expressionCurve (n, curveType);

        if (! isValidIndex (index, curve))
            return false;

        curve[(size_t) index].time = timeBetweenNeighbours (curve, index, time);
        curve[(size_t) index].value = clampUnit (value);
        expressionEdited (n, curveType) = true;

        // An LFO pinned to the point follows it now rather than jumping there at a later edit.
        n.refitLfosToAnchors();
        return true;
    });
}

void NoteStore::deleteExpressionPoint (int id, int curveType, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        CurvePointList& curve = expressionCurve (n, curveType);

        if (! isValidIndex (index, curve))
            return false;

        curve.erase (curve.begin() + index);
        expressionEdited (n, curveType) = true;

        auto& lfos = n.exprLfos;

        for (int i = (int) lfos.size() - 1; i >= 0; --i)
        {
            auto& lfo = lfos[(size_t) i];

            if (! lfoLiesOnCurve (lfo.type, curveType))
                continue;

            if (lfo.startAnchor == index || lfo.endAnchor == index)
            {
                lfos.erase (lfos.begin() + i);
                continue;
            }

            if (lfo.startAnchor > index) --lfo.startAnchor;
            if (lfo.endAnchor > index)   --lfo.endAnchor;
        }

        return true;
    });
}

void NoteStore::setPressurePoints (int id, const CurvePointList& points)     { setExpressionPoints (id, ExprLfo::kPressure, points); }
void NoteStore::insertPressurePoint (int id, double time, double value)       { insertExpressionPoint (id, ExprLfo::kPressure, time, value); }
void NoteStore::movePressurePoint (int id, int index, double time, double value) { moveExpressionPoint (id, ExprLfo::kPressure, index, time, value); }
void NoteStore::deletePressurePoint (int id, int index)                       { deleteExpressionPoint (id, ExprLfo::kPressure, index); }

void NoteStore::setSlidePoints (int id, const CurvePointList& points)         { setExpressionPoints (id, ExprLfo::kSlide, points); }
void NoteStore::insertSlidePoint (int id, double time, double value)           { insertExpressionPoint (id, ExprLfo::kSlide, time, value); }
void NoteStore::moveSlidePoint (int id, int index, double time, double value)  { moveExpressionPoint (id, ExprLfo::kSlide, index, time, value); }
void NoteStore::deleteSlidePoint (int id, int index)                           { deleteExpressionPoint (id, ExprLfo::kSlide, index); }

void NoteStore::setPanPoints (int id, const CurvePointList& points)           { setExpressionPoints (id, ExprLfo::kPan, points); }
void NoteStore::insertPanPoint (int id, double time, double value)             { insertExpressionPoint (id, ExprLfo::kPan, time, value); }
void NoteStore::movePanPoint (int id, int index, double time, double value)    { moveExpressionPoint (id, ExprLfo::kPan, index, time, value); }
void NoteStore::deletePanPoint (int id, int index)                             { deleteExpressionPoint (id, ExprLfo::kPan, index); }

//==================================================================================================
// Pitch LFOs

void NoteStore::setPitchLfo (int id, const CurveLfo& lfo)
{
    editNoteById (id, [&] (Note& n)
    {
        auto& lfos = n.pitchLfos;
        lfos.erase (std::remove_if (lfos.begin(), lfos.end(), [&lfo] (const CurveLfo& other) { return spansOverlap (other, lfo); }),
                    lfos.end());

        lfos.push_back (lfo);
        dropInvalidAnchors (lfos.back(), n.pitchPoints);
        return true;
    });
}

void NoteStore::removePitchLfo (int id, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.pitchLfos.size())
            return false;

        n.pitchLfos.erase (n.pitchLfos.begin() + index);
        return true;
    });
}

void NoteStore::bakePitchLfo (int id, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.pitchLfos.size())
            return false;

        const CurveLfo baked = n.pitchLfos[(size_t) index];
        n.pitchLfos.erase (n.pitchLfos.begin() + index);

        if (baked.generatedPoints.empty())
            return true;

        auto& points = n.pitchPoints;

        // Remember where every remaining anchor stood: the bake replaces the points under the
        // span, so the old indices no longer name the same points afterwards.
        std::vector<AnchorTimes> anchored;
        anchored.reserve (n.pitchLfos.size());

        for (const auto& lfo : n.pitchLfos)
            anchored.push_back (anchorTimesOf (lfo, points));

        AnchorTimes chopAnchors;

        if (n.hasChop)
        {
            if (isValidIndex (n.chop.rangeStartAnchor, points)) chopAnchors.start = points[(size_t) n.chop.rangeStartAnchor].time;
            if (isValidIndex (n.chop.rangeEndAnchor, points))   chopAnchors.end = points[(size_t) n.chop.rangeEndAnchor].time;
        }

        CurvePointList rebuilt;
        rebuilt.reserve (points.size() + baked.generatedPoints.size());

        // One pass over the old points, so that a span whose ends were crossed by moving its
        // anchor points keeps each point once instead of twice.
        const auto outsideSpan = [&baked] (const CurvePoint& p)
        {
            return p.time < baked.startT - kBakeEdgeGap || p.time > baked.endT + kBakeEdgeGap;
        };

        for (const auto& p : points)
            if (outsideSpan (p))
                rebuilt.push_back (p);

        // A wave whose span was refitted while its ends were crossed can hold points outside the
        // note; in the pitch curve they are kept inside it.
        for (auto p : baked.generatedPoints)
        {
            p.time = clampUnit (p.time);
            rebuilt.push_back (p);
        }

        sortByTime (rebuilt);
        points = std::move (rebuilt);

        // Every anchor names again the point at its old time (a wave point now standing where an
        // end point stood counts), or none when that point was baked away.
        for (size_t i = 0; i < n.pitchLfos.size(); ++i)
        {
            n.pitchLfos[i].startAnchor = refind (anchored[i].start, points);
            n.pitchLfos[i].endAnchor = refind (anchored[i].end, points);
        }

        if (n.hasChop)
        {
            if (n.chop.rangeStartAnchor >= 0) n.chop.rangeStartAnchor = refind (chopAnchors.start, points);
            if (n.chop.rangeEndAnchor >= 0)   n.chop.rangeEndAnchor = refind (chopAnchors.end, points);
        }

        return true;
    });
}

void NoteStore::setPitchLfoCycles (int id, int index, double cycles)
{
    if (! isFiniteNumber (cycles))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.pitchLfos.size())
            return false;

        n.pitchLfos[(size_t) index].cycles = cycles;
        return true;
    });
}

void NoteStore::setPitchLfoDepth (int id, int index, double depth)
{
    if (! isFiniteNumber (depth))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.pitchLfos.size())
            return false;

        n.pitchLfos[(size_t) index].depth = depth;
        return true;
    });
}

void NoteStore::setPitchLfoPointList (int id, int index, CurvePointList CurveLfo::*list, const CurvePointList& points)
{
    if (! allFinite (points))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.pitchLfos.size())
            return false;

        n.pitchLfos[(size_t) index].*list = points;
        return true;
    });
}

void NoteStore::setPitchLfoShapePoints (int id, int index, const CurvePointList& points)
{
    setPitchLfoPointList (id, index, &CurveLfo::shapePoints, points);
}

void NoteStore::setPitchLfoDepthPoints (int id, int index, const CurvePointList& points)
{
    setPitchLfoPointList (id, index, &CurveLfo::depthPoints, points);
}

void NoteStore::setPitchLfoEnvelopePoints (int id, int index, const CurvePointList& points)
{
    setPitchLfoPointList (id, index, &CurveLfo::speedPoints, points);
}

void NoteStore::setPitchLfoGeneratedPoints (int id, int index, const CurvePointList& points)
{
    setPitchLfoPointList (id, index, &CurveLfo::generatedPoints, points);
}

//==================================================================================================
// Expression LFOs

void NoteStore::setExprLfo (int id, const ExprLfo& lfo)
{
    editNoteById (id, [&] (Note& n)
    {
        auto& lfos = n.exprLfos;
        lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                    [&lfo] (const ExprLfo& other) { return other.type == lfo.type && spansOverlap (other, lfo); }),
                    lfos.end());

        lfos.push_back (lfo);
        dropInvalidAnchors (lfos.back(), expressionCurve (n, lfo.type));
        return true;
    });
}

void NoteStore::removeExprLfo (int id, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        if (index < 0 || (size_t) index >= n.exprLfos.size())
            return false;

        n.exprLfos.erase (n.exprLfos.begin() + index);
        return true;
    });
}
