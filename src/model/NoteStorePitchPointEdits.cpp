#include "model/NoteStore.h"

#include "model/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace NoteEditHelpers;

namespace
{
constexpr double kTrimEpsilon = 1e-6;
constexpr double kUnitMapTolerance = 1e-12;
constexpr double kStartPointLatest = 0.01;
constexpr double kEndPointEarliest = 0.99;
constexpr double kDuplicateOriginGap = 1e-4;

/** Re-sorts the pitch curve with its anchors kept on their points; returns the old -> new map. */
std::vector<int> sortPitchPointsKeepingAnchors (Note& note)
{
    auto oldToNew = sortStablyByTime (note.pitchPoints);
    note.remapLfoAnchors (oldToNew);
    return oldToNew;
}

/** After the first or last point was deleted, the note was trimmed to the remaining curve: every
    note-relative time is mapped onto the new span. Pitch LFO ends pinned to a point take that
    point's (already mapped) time, as do expression LFO ends on their own curves. */
void mapNoteOntoTrimmedSpan (Note& note, const NoteTimeMap& map)
{
    map.apply (note.pitchPoints);
    map.apply (note.pressurePoints);
    map.apply (note.slidePoints);
    map.apply (note.panPoints);

    if (note.hasChop)
        note.chop.rescaleRange (map.offset, map.scale);

    const auto mapLfo = [&map] (auto& lfo, const CurvePointList& curve)
    {
        lfo.startT = isValidIndex (lfo.startAnchor, curve) ? curve[(size_t) lfo.startAnchor].time : map.time (lfo.startT);
        lfo.endT = isValidIndex (lfo.endAnchor, curve) ? curve[(size_t) lfo.endAnchor].time : map.time (lfo.endT);
        map.apply (lfo.generatedPoints);
    };

    for (auto& lfo : note.pitchLfos)
        mapLfo (lfo, note.pitchPoints);

    for (auto& lfo : note.exprLfos)
        mapLfo (lfo, expressionCurve (note, lfo.type));
}
} // namespace

int NoteStore::insertPitchPoint (int id, double time, double value)
{
    if (! isFiniteNumber (time) || ! isFiniteNumber (value))
        return -1;

    int index = -1;

    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;
        const auto at = std::find_if (points.begin(), points.end(), [time] (const CurvePoint& p) { return ! (p.time < time); });
        index = (int) (at - points.begin());
        points.insert (at, CurvePoint (time, value));

        n.shiftLfoAnchors (-1, index);
        return true;
    });

    return index;
}

int NoteStore::movePitchPoint (int id, int index, double time, double value)
{
    if (! isFiniteNumber (time) || ! isFiniteNumber (value))
        return -1;

    int result = -1;

    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;

        if (! isValidIndex (index, points))
            return false;

        const double t = std::clamp (time, 0.0, 1.0);
        points[(size_t) index].time = t;
        points[(size_t) index].value = value;

        // Landing exactly on a neighbour's time does not pass it.
        const bool passedPrevious = index > 0 && t < points[(size_t) index - 1].time;
        const bool passedNext = (size_t) index + 1 < points.size() && t > points[(size_t) index + 1].time;

        result = index;

        if (passedPrevious || passedNext)
            result = sortPitchPointsKeepingAnchors (n)[(size_t) index];

        n.propagateOriginValues();
        n.refitLfosToAnchors();
        return true;
    });

    return result;
}

void NoteStore::movePitchPointBounded (int id, int index, double time, double value)
{
    if (! isFiniteNumber (time) || ! isFiniteNumber (value))
        return;

    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;

        if (! isValidIndex (index, points))
            return false;

        points[(size_t) index].time = timeBetweenNeighbours (points, index, time);
        points[(size_t) index].value = value;

        n.propagateOriginValues();
        n.refitLfosToAnchors();
        return true;
    });
}

void NoteStore::movePitchPoints (int id, const std::vector<PitchPointMove>& moves)
{
    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;
        std::vector<bool> moving (points.size(), false);
        bool anyValid = false;

        for (const auto& move : moves)
        {
            if (isValidIndex (move.index, points) && isFiniteNumber (move.time) && isFiniteNumber (move.value))
            {
                moving[(size_t) move.index] = true;
                anyValid = true;
            }
        }

        if (! anyValid)
            return false;

        for (const auto& move : moves)
        {
            if (! isValidIndex (move.index, points) || ! moving[(size_t) move.index]
                || ! isFiniteNumber (move.time) || ! isFiniteNumber (move.value))
                continue;

            // Points moved together do not bound each other, and an origin point (which follows the
            // last ordinary point anyway) never bounds a move.
            double lower = 0.0;
            double upper = 1.0;

            for (int j = move.index - 1; j >= 0; --j)
            {
                if (! moving[(size_t) j])
                {
                    lower = points[(size_t) j].time + kNeighbourGap;
                    break;
                }
            }

            for (size_t j = (size_t) move.index + 1; j < points.size(); ++j)
            {
                if (! moving[j] && ! points[j].isOrigin)
                {
                    upper = points[j].time - kNeighbourGap;
                    break;
                }
            }

            const double t = move.time < lower ? lower : std::min (upper, move.time);
            // Curve times stay within the note even next to an unmoved point at 0 or 1.
            points[(size_t) move.index].time = std::clamp (t, 0.0, 1.0);
            points[(size_t) move.index].value = move.value;
        }

        sortPitchPointsKeepingAnchors (n);
        n.propagateOriginValues();
        n.refitLfosToAnchors();
        return true;
    });
}

void NoteStore::deletePitchPoint (int id, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;

        if (! isValidIndex (index, points))
            return false;

        const bool wasFirst = index == 0;
        const bool wasLast = (size_t) index + 1 == points.size();
        points.erase (points.begin() + index);

        const double length = n.lengthBeats;
        NoteTimeMap map;

        if (! points.empty() && length > 0.0)
        {
            if (wasLast)
            {
                // the note now ends at its new last point
                const double f = points.back().time;

                if (kTrimEpsilon < f && f < 1.0)
                {
                    const double newLength = std::max (length * f, kMinNoteLength);
                    map.scale = length / newLength;
                    n.lengthBeats = newLength;
                }
            }
            else if (wasFirst)
            {
                // the note now starts at its new first point
                const double d = points.front().time;

                if (kTrimEpsilon < d && 1.0 - d > kTrimEpsilon)
                {
                    n.startBeat += length * d;
                    const double newLength = std::max (length * (1.0 - d), kMinNoteLength);
                    map.offset = d;
                    map.scale = length / newLength;
                    n.lengthBeats = newLength;
                }
            }
        }

        n.shiftLfoAnchors (index, -1);

        if (std::abs (map.scale - 1.0) >= kUnitMapTolerance || std::abs (map.offset) >= kUnitMapTolerance)
            mapNoteOntoTrimmedSpan (n, map);

        // The origin point goes back to the end before anything is refitted to it, and the refit
        // runs after a plain delete too: a chop range whose anchor moved on to a neighbouring point
        // takes that point's time now rather than jumping there at some later edit.
        n.propagateOriginValues();
        n.refitLfosToAnchors();
        return true;
    });
}

void NoteStore::setPitchPointValue (int id, int index, double value)
{
    if (! isFiniteNumber (value))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (! isValidIndex (index, n.pitchPoints))
            return false;

        n.pitchPoints[(size_t) index].value = value;
        n.pitchPoints[(size_t) index].isOrigin = false;

        // LFOs pinned to the point follow its new value straight away, as they do when it is dragged.
        n.propagateOriginValues();
        n.refitLfosToAnchors();
        return true;
    });
}

void NoteStore::clearPitchPointOrigin (int id, int index)
{
    editNoteById (id, [&] (Note& n)
    {
        if (! isValidIndex (index, n.pitchPoints) || ! n.pitchPoints[(size_t) index].isOrigin)
            return false;

        n.pitchPoints[(size_t) index].isOrigin = false;
        return true;
    });
}

void NoteStore::setPitchPointHandles (int id, int index, double handleInX, double handleInY,
                                      double handleOutX, double handleOutY)
{
    if (! isFiniteNumber (handleInX) || ! isFiniteNumber (handleInY)
        || ! isFiniteNumber (handleOutX) || ! isFiniteNumber (handleOutY))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (! isValidIndex (index, n.pitchPoints))
            return false;

        auto& p = n.pitchPoints[(size_t) index];
        p.handleInX = handleInX;
        p.handleInY = handleInY;
        p.handleOutX = handleOutX;
        p.handleOutY = handleOutY;
        return true;
    });
}

void NoteStore::setPitchPointHandle (int id, int index, bool inHandle, double x, double y)
{
    if (! isFiniteNumber (x) || ! isFiniteNumber (y))
        return;

    editNoteById (id, [&] (Note& n)
    {
        if (! isValidIndex (index, n.pitchPoints))
            return false;

        auto& p = n.pitchPoints[(size_t) index];
        (inHandle ? p.handleInX : p.handleOutX) = x;
        (inHandle ? p.handleInY : p.handleOutY) = y;
        return true;
    });
}

void NoteStore::setPitchPointBroken (int id, int index, bool broken)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // Only how the handles are edited changes, not what plays: no publication.
    if (auto* n = findNoteLocked (id); n != nullptr && isValidIndex (index, n->pitchPoints))
        n->pitchPoints[(size_t) index].handlesBroken = broken;
}

void NoteStore::clearPitchPointHandles (int id, int index)
{
    setPitchPointHandles (id, index, 0.0, 0.0, 0.0, 0.0);
    setPitchPointBroken (id, index, false);
}

void NoteStore::ensurePitchEndpoints (int id)
{
    editNoteById (id, [&] (Note& n)
    {
        auto& points = n.pitchPoints;
        bool changed = false;

        if (points.empty() || points.front().time > kStartPointLatest)
        {
            points.insert (points.begin(), CurvePoint (0.0, 0.0));
            n.shiftLfoAnchors (-1, 0);
            changed = true;
        }

        // Duplicate origin points stacked on the point before them go. An anchor on one of them
        // moves to that point (the same place within 1e-4) rather than being left past the end.
        while (points.size() >= 2 && points.back().isOrigin
               && std::abs (points.back().time - points[points.size() - 2].time) <= kDuplicateOriginGap)
        {
            const int removed = (int) points.size() - 1;
            points.pop_back();

            std::vector<int> oldToNew ((size_t) removed + 1);
            std::iota (oldToNew.begin(), oldToNew.end(), 0);
            oldToNew[(size_t) removed] = removed - 1;
            n.remapLfoAnchors (oldToNew);
            changed = true;
        }

        if (points.back().time > kEndPointEarliest)
        {
            if (! changed)
                return false;
        }
        else
        {
            double value = 0.0;

            for (auto it = points.rbegin(); it != points.rend(); ++it)
            {
                if (! it->isOrigin)
                {
                    value = it->value;
                    break;
                }
            }

            CurvePoint origin (1.0, value);
            origin.isOrigin = true;
            points.push_back (origin);
        }

        sortPitchPointsKeepingAnchors (n);
        n.refitLfosToAnchors();
        return true;
    });
}
