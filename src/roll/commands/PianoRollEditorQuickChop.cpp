#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "transforms/ChopSpeedTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The quick chop: every selected note cut at once into a row of ordinary notes with the settings
// the Chop dialog last stored, in one undo step. Unlike the dialog's live chop it is destructive:
// the source notes go, and the new ones start with plain expression and no LFOs.

namespace
{
constexpr double kFlatSegment = 0.0001;
constexpr double kSpeedMin = 0.05;
constexpr double kSpeedMax = 4.0;
constexpr double kNoArea = 0.001;
/** A head or tail thinner than this (of the note) is not made. */
constexpr double kEdge = 0.001;
/** Source points this close to a piece's ends are left to the piece's own end points. */
constexpr double kPointMargin = 0.001;
constexpr double kShortestSlice = 0.001;

/** The speed at c of the chop span: 1 without a curve; the end values (clamped to 0..1) outside
    the curve; straight lines between points (handles ignored), kept in the speed's range. */
double chopSpeedAt (const CurvePointList& curve, double c)
{
    if (curve.size() < 2)
        return 1.0;

    if (c <= curve.front().time)
        return std::clamp (curve.front().value, 0.0, 1.0);

    if (c >= curve.back().time)
        return std::clamp (curve.back().value, 0.0, 1.0);

    for (size_t j = 0; j + 1 < curve.size(); ++j)
    {
        const auto& p = curve[j];
        const auto& q = curve[j + 1];

        if (p.time <= c && c <= q.time)
        {
            if (q.time - p.time < kFlatSegment)
                return std::clamp (p.value, 0.0, 1.0);

            const double value = p.value + (c - p.time) / (q.time - p.time) * (q.value - p.value);
            return std::clamp (value, kSpeedMin, kSpeedMax);
        }
    }

    return 1.0;
}

/** The source's pitch curve over [from, to] of the note, re-timed into a piece. */
CurvePointList pitchOfPiece (const CurvePointList& source, double from, double to)
{
    CurvePointList points;

    if (source.empty())
        return points;

    const double span = to - from;
    points.emplace_back (0.0, evalPitchCurve (source, from));

    for (const auto& p : source)
        if (p.time > from + kPointMargin && p.time < to - kPointMargin)
            points.emplace_back (std::clamp ((p.time - from) / span, 0.0, 1.0), p.value);

    points.emplace_back (1.0, evalPitchCurve (source, to));
    return points;
}

/** A new plain note of the source's pitch and look. */
Note pieceOf (const Note& source, double startBeat, double lengthBeats, int velocity)
{
    Note piece;
    piece.noteNumber = source.noteNumber;
    piece.microPitch = source.microPitch;
    piece.startBeat = startBeat;
    piece.lengthBeats = lengthBeats;
    piece.velocity = velocity;
    piece.ghosted = source.ghosted;
    piece.hasCustomColours = source.hasCustomColours;
    piece.colourA = source.colourA;
    piece.colourB = source.colourB;
    piece.hasPointColour = source.hasPointColour;
    piece.pointColour = source.pointColour;
    piece.lineWidth = source.lineWidth;
    return piece;
}
} // namespace

void PianoRollEditor::quickChop()
{
    auto& sel = selection;

    if (sel.selectedNoteIds.empty())
        return;

    if (! tools.hasLastChopSettings)
    {
        openChopDialog (-1, -1);
        return;
    }

    syncNoteCache();
    noteStore->pushUndo();

    // The chop span: a single note with selected points is chopped between its outermost ones.
    double a = 0.0, b = 1.0;

    if (sel.selectedNoteIds.size() == 1 && ! sel.selectedPoints.empty())
    {
        const int noteId = *sel.selectedNoteIds.begin();
        std::vector<int> indices;
        sel.selectedPoints.forEachPointOf (noteId, [&indices] (int index) { indices.push_back (index); });

        if (indices.size() >= 2)
        {
            std::sort (indices.begin(), indices.end());

            if (const auto* note = findCachedNote (noteId);
                note != nullptr && indices.front() >= 0 && indices.back() < (int) note->pitchPoints.size())
            {
                a = note->pitchPoints[(size_t) indices.front()].time;
                b = note->pitchPoints[(size_t) indices.back()].time;
            }
        }

        if (! (a < b))
        {
            a = 0.0;
            b = 1.0;
        }
    }

    const auto& speed = tools.lastChopSpeedCurve;
    const ChopSpeedTable table ([&speed] (double c) { return chopSpeedAt (speed, c); });

    if (table.total() < kNoArea)
        return;

    const int n = tools.lastChopSlices;
    std::vector<double> u;

    for (int k = 0; n >= 1 && k <= n; ++k)
        u.push_back (table.positionOf (table.total() * k / n));

    NoteIdSet newIds;
    const auto add = [this, &newIds] (Note piece) { newIds.insert (noteStore->addNoteWithData (std::move (piece))); };

    for (const auto& source : noteCache)
    {
        if (sel.selectedNoteIds.count (source.id) == 0)
            continue;

        const double g = source.startBeat;
        const double h = source.lengthBeats;
        const auto& pitch = source.pitchPoints;
        noteStore->removeNote (source.id);

        if (a > kEdge)
        {
            auto head = pieceOf (source, g, h * a, source.velocity);
            head.pitchPoints = pitchOfPiece (pitch, 0.0, a);
            add (std::move (head));
        }

        for (int i = 0; i + 1 < (int) u.size(); ++i)
        {
            const double w = u[(size_t) i];
            const double e = u[(size_t) i + 1];
            const double centre = (w + e) * 0.5;
            double gap = tools.lastChopGap;

            if (tools.lastChopGapCurve.size() >= 2)
                gap *= std::clamp (evaluatePitchPointCurve (tools.lastChopGapCurve, centre), 0.0, 1.0);

            const double s = a + w * (b - a);
            const double sounding = std::max (kShortestSlice, (1.0 - gap) * (e - w) * (b - a));
            int velocity = source.velocity;

            if (! tools.lastChopVelocityCurve.empty())
            {
                const double velocityScale = std::clamp (evaluatePitchPointCurve (tools.lastChopVelocityCurve, centre), 0.0, 1.0);
                velocity = std::clamp ((int) std::lround (source.velocity * velocityScale), 1, 127);
            }

            auto slice = pieceOf (source, g + s * h, sounding * h, velocity);
            slice.pitchPoints = pitchOfPiece (pitch, s, s + sounding);
            add (std::move (slice));
        }

        if (b < 1.0 - kEdge)
        {
            auto tail = pieceOf (source, g + h * b, (1.0 - b) * h, source.velocity);
            tail.pitchPoints = pitchOfPiece (pitch, b, 1.0);
            add (std::move (tail));
        }
    }

    sel.selectedNoteIds = newIds;

    if (! newIds.empty())
        sel.focusNoteId = *newIds.begin();

    syncNoteCache();
    repaintRoll();
}
