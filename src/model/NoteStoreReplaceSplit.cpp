#include "model/NoteStore.h"

#include "model/Clamp01.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double kMinSplitDistance = 0.01;   // beats: a split this close to either end is refused
constexpr double kSplitMargin = 0.001;       // points and spans this close to the split belong to neither side
constexpr double kEndMargin = 0.001;         // pitch points this close to a piece's joining end make way for the join
constexpr double kMinSegment = 1e-4;
constexpr double kNoPairExpression = 0.5;

/** The pitch at g with handles ignored; before the first point the curve rises from 0. */
double straightPitchAt (const CurvePointList& points, double g) noexcept
{
    if (points.empty())
        return 0.0;

    const auto& first = points.front();

    if (g <= first.time)
        return first.time < kMinSegment ? first.value : first.value * g / first.time;

    if (g >= points.back().time)
        return points.back().value;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& p0 = points[i - 1];
        const auto& p1 = points[i];

        if (p0.time <= g && g <= p1.time)
        {
            const double d = p1.time - p0.time;
            return d < kMinSegment ? p0.value : p0.value + (p1.value - p0.value) * (g - p0.time) / d;
        }
    }

    return 0.0;
}

/** An expression curve at g read as straight segments. */
double straightExpressionAt (const CurvePointList& points, double g) noexcept
{
    if (g <= points.front().time)
        return points.front().value;

    if (g >= points.back().time)
        return points.back().value;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& p0 = points[i - 1];
        const auto& p1 = points[i];

        if (p0.time <= g && g <= p1.time)
        {
            const double d = p1.time - p0.time;
            return d <= kMinSegment ? p0.value : p0.value + (p1.value - p0.value) * (g - p0.time) / d;
        }
    }

    return kNoPairExpression;
}

void sortByTime (CurvePointList& points)
{
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}

/** The pitch curve of one side of the split; v is the value at which the two sides meet. */
void splitPitchPoints (const Note& note, double g, double v, Note& left, Note& right)
{
    for (auto p : note.pitchPoints)
    {
        if (p.time < g - kSplitMargin)
        {
            p.time /= g;
            p.handleInX /= g;
            p.handleOutX /= g;
            left.pitchPoints.push_back (p);
        }
        else if (p.time > g + kSplitMargin)
        {
            p.time = (p.time - g) / (1.0 - g);
            p.handleInX /= 1.0 - g;
            p.handleOutX /= 1.0 - g;
            right.pitchPoints.push_back (p);
        }
    }

    // Both pieces meet at the split value: the left ends there, the right starts there.
    if (! note.pitchPoints.empty())
    {
        auto& l = left.pitchPoints;
        l.erase (std::remove_if (l.begin(), l.end(), [] (const CurvePoint& p) { return p.time >= 1.0 - kEndMargin; }), l.end());
        l.emplace_back (1.0, v);

        auto& r = right.pitchPoints;
        r.erase (std::remove_if (r.begin(), r.end(), [] (const CurvePoint& p) { return p.time <= kEndMargin; }), r.end());
        r.insert (r.begin(), CurvePoint (0.0, v));
    }

    sortByTime (left.pitchPoints);
    sortByTime (right.pitchPoints);
}

/** The chop goes to the piece that holds its range, rescaled to that piece; a range across the
    split stays with the left piece up to its end. */
void splitChop (const Note& note, double g, Note& left, Note& right)
{
    if (! note.hasChop)
        return;

    const double r0 = note.chop.rangeStart;
    const double r1 = note.chop.rangeEnd;

    // The ranges are clamped: a range that reaches just past the split would otherwise cut slices
    // beyond the end (or before the start) of the piece that plays it.
    if (r1 <= g + kSplitMargin)
    {
        left.hasChop = true;
        left.chop = note.chop;
        left.chop.rangeStart = clamp01 (r0 / g);
        left.chop.rangeEnd = clamp01 (r1 / g);
    }
    else if (r0 >= g - kSplitMargin)
    {
        right.hasChop = true;
        right.chop = note.chop;
        right.chop.rangeStart = clamp01 ((r0 - g) / (1.0 - g));
        right.chop.rangeEnd = clamp01 ((r1 - g) / (1.0 - g));
    }
    else
    {
        left.hasChop = true;
        left.chop = note.chop;
        left.chop.rangeStart = clamp01 (r0 / g);
        left.chop.rangeEnd = 1.0;
    }
}

/** Pitch LFOs wholly on one side move to that piece (rescaled, clamped to it); one across the split
    is dropped. The caller re-anchors and re-renders them. */
void splitPitchLfos (const Note& note, double g, Note& left, Note& right)
{
    for (const auto& lfo : note.pitchLfos)
    {
        if (lfo.endT <= g + kSplitMargin)
        {
            auto copy = lfo;
            copy.startT = clamp01 (lfo.startT / g);
            copy.endT = clamp01 (lfo.endT / g);
            left.pitchLfos.push_back (std::move (copy));
        }
        else if (lfo.startT >= g - kSplitMargin)
        {
            auto copy = lfo;
            copy.startT = clamp01 ((lfo.startT - g) / (1.0 - g));
            copy.endT = clamp01 ((lfo.endT - g) / (1.0 - g));
            right.pitchLfos.push_back (std::move (copy));
        }
    }
}

/** A piece of the note: the Note defaults with the note's pitch, velocities, display and
    expression-edited flags; no link group, opacity or curve anchor. */
Note makeSplitPiece (const Note& note, double startBeat, double lengthBeats)
{
    Note piece;
    piece.noteNumber = note.noteNumber;
    piece.microPitch = note.microPitch;
    piece.velocity = note.velocity;
    piece.releaseVelocity = note.releaseVelocity;
    piece.ghosted = note.ghosted;
    piece.hasCustomColours = note.hasCustomColours;
    piece.colourA = note.colourA;
    piece.colourB = note.colourB;
    piece.designDefault = note.designDefault;
    piece.hasPointColour = note.hasPointColour;
    piece.pointColour = note.pointColour;
    piece.lineWidth = note.lineWidth;
    piece.exprColourMode = note.exprColourMode;
    piece.exprGradient = note.exprGradient;
    piece.gradientStops = note.gradientStops;
    piece.exprCcLane = note.exprCcLane;
    piece.pressureEdited = note.pressureEdited;
    piece.slideEdited = note.slideEdited;
    piece.panEdited = note.panEdited;
    piece.startBeat = startBeat;
    piece.lengthBeats = lengthBeats;
    return piece;
}
} // namespace

//==================================================================================================
std::set<int> NoteStore::replaceNotesById (const std::set<int>& ids, std::vector<Note>& newNotes)
{
    const std::lock_guard<std::mutex> lock (mutex);

    notes.removeIf ([&ids] (const Note& n) { return ids.count (n.id) > 0; });

    std::set<int> newIds;

    for (auto& n : newNotes)
    {
        n.id = takeNextNoteId();
        n.ensurePressureDefault();
        n.ensureSlideDefault();
        n.ensurePanDefault();
        notes.push_back (n);
        newIds.insert (n.id);
    }

    publishSnapshot();
    return newIds;
}

std::pair<int, int> NoteStore::splitNoteAt (int id, double beat)
{
    constexpr std::pair<int, int> refused { -1, -1 };

    if (! std::isfinite (beat))
        return refused;

    const std::lock_guard<std::mutex> lock (mutex);

    const int index = notes.indexOfId (id);

    if (index < 0)
        return refused;

    // The record stays alive until the end: the pieces are built from it after it left the list.
    const auto record = notes.handle ((size_t) index);
    const Note& note = *record;
    const double s = note.startBeat;
    const double l = note.lengthBeats;

    if (beat <= s + kMinSplitDistance || beat >= s + l - kMinSplitDistance)
        return refused;

    // Neither piece may be shorter than the shortest note the store keeps.
    if (beat - s < kMinNoteLength || s + l - beat < kMinNoteLength)
        return refused;

    const double g = (beat - s) / l;
    const double v = straightPitchAt (note.pitchPoints, g);

    auto left = makeSplitPiece (note, s, beat - s);
    left.id = takeNextNoteId();
    auto right = makeSplitPiece (note, beat, s + l - beat);
    right.id = takeNextNoteId();

    splitPitchPoints (note, g, v, left, right);
    splitCurvePointsAt (note.pressurePoints, g, left.pressurePoints, right.pressurePoints);
    splitCurvePointsAt (note.slidePoints, g, left.slidePoints, right.slidePoints);
    splitCurvePointsAt (note.panPoints, g, left.panPoints, right.panPoints);
    splitChop (note, g, left, right);
    splitPitchLfos (note, g, left, right);

    const std::pair<int, int> result { left.id, right.id };

    notes.erase ((size_t) index);
    notes.push_back (std::move (left));
    notes.push_back (std::move (right));
    publishSnapshot();
    return result;
}

void NoteStore::splitCurvePointsAt (const CurvePointList& points, double g, CurvePointList& leftOut, CurvePointList& rightOut)
{
    leftOut.clear();
    rightOut.clear();

    if (points.empty())
        return;

    // A split at or beyond an end leaves the whole curve on the other side.
    if (! (g > 0.0))
    {
        rightOut = points;
        return;
    }

    if (! (g < 1.0))
    {
        leftOut = points;
        return;
    }

    const double b = straightExpressionAt (points, g);

    for (auto p : points)
    {
        if (p.time < g - kSplitMargin)
        {
            p.time /= g;
            leftOut.push_back (p);
        }
        else if (p.time > g + kSplitMargin)
        {
            p.time = (p.time - g) / (1.0 - g);
            rightOut.push_back (p);
        }
    }

    leftOut.emplace_back (1.0, b);
    rightOut.insert (rightOut.begin(), CurvePoint (0.0, b));
}
