/*
 * Builds one note out of several, or one pitch point out of several, while keeping the shape of
 * the curves. Both ways of joining notes work on copies: positions are computed in absolute beats,
 * then turned into fractions of the new note's length, and pitches become semitone offsets from
 * the note that gives the new one its number. The sources are removed, the new note is created
 * with its pitch points, and expression, LFOs and look are added from the copies. An undo step is
 * pushed before the store changes, and the selection, note cache and display are updated last.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "transforms/SeededUnitRandom.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

// Joining notes into one gesture. The join replaces the selected notes by one note that glides
// from each note's pitch to the next over the join length; Join Points either welds the last point
// of one note to the first of another, or merges a note's selected points into their mean.

namespace
{
/** Events closer than this (beats) count as simultaneous. */
constexpr double kSameTime = 0.001;
/** A pitch change up to this (semitones) is no jump. */
constexpr double kNoJump = 0.01;
// Fractions of the joined note's length. They keep made transition points off the exact ends, and
// decide whether a merged expression curve still needs a point at 0 or 1.
constexpr double kInsideLow = 0.001;
constexpr double kInsideHigh = 0.999;
/** A hold needs this much room from the nearest carried point (at least). */
constexpr double kHoldRoomMin = 0.005;
/** A note's own point this close to its start (beats) serves as its arrival. */
constexpr double kArrivalReach = 0.05;
// In fractions of the note's length; used to find the welded point again once the points are
// stored.
constexpr double kMergeTolerance = 0.001;

// One entry on the timeline that the join sweeps through; its pitch is in semitones relative to
// the first note's number.
struct JoinEvent
{
    // In absolute beats, not a fraction of a note.
    double time = 0.0;
    double pitch = 0.0;
    /** 0 note start, 1 note end, 2 pitch point. */
    int kind = 0;
    // Position in the list of notes sorted by start, not a note id.
    int noteIndex = 0;
    // Index into that note's pitch points; -1 for starts and ends.
    int pointIndex = -1;
};

// A point on its way into the joined curve. Its origin decides which of two coincident points
// survives.
struct JoinPoint
{
    CurvePoint point;
    /** Copied from a source note's curve, not made by the join. */
    bool carried = false;
};

CurvePoint madePoint (double time, double value)
{
    return { time, value };
}

/** A point of a source note in the joined note's time: its absolute beat re-normalised, its
    handle x values scaled with the length. */
CurvePoint remapped (const CurvePoint& p, double sourceStart, double sourceLength, double start, double length)
{
    // A source at beat 2 lasting 2 beats, moved into a note from beat 0 lasting 4: its point at
    // 0.5 lies on beat 3 and becomes 0.75, and a handle x of 0.2 becomes 0.1. The length must not
    // be zero, and the time is not clamped here.
    auto q = p;
    q.time = (sourceLength * p.time + sourceStart - start) / length;
    q.handleInX *= sourceLength / length;
    q.handleOutX *= sourceLength / length;
    return q;
}

/** Drops coincident points: a made point gives way to the point after it; a carried one stays,
    and a made point right after it goes. */
CurvePointList dropCoincident (std::vector<JoinPoint> points)
{
    // The input must be sorted by time, because just the next neighbour is compared. Of a close
    // run of made points the last remains; two carried points both stay, so a step drawn in a
    // source survives.
    std::vector<JoinPoint> kept;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const bool nextClose = i + 1 < points.size() && std::abs (points[i + 1].point.time - points[i].point.time) <= kSameTime;

        if (nextClose && ! points[i].carried)
            continue;

        kept.push_back (points[i]);

        // Skips the made point that the carried one replaces.
        if (nextClose && ! points[i + 1].carried)
            ++i;
    }

    CurvePointList out;

    for (const auto& p : kept)
        out.push_back (p.point);

    return out;
}

/** The joined note's last point. A point a note has at its very end is not carried while the
    notes go on (the next note takes over there), but the note that ends the join ends it: the
    joined curve finishes where that note's curve finished (a fall stays a fall). Else the last
    pitch reached is held to the end. */
JoinPoint joinedEnd (const std::vector<Note>& notes, int base, double end, double total, double lastPitch)
{
    const Note* last = nullptr;

    // Of the notes ending last, the one started latest leads at the end.
    for (const auto& note : notes)
        if (std::abs (note.getEndBeat() - end) <= kSameTime)
            last = &note;

    // The notes come sorted by start, so the loop above leaves the latest started match here.
    if (last != nullptr && ! last->pitchPoints.empty())
    {
        auto p = last->pitchPoints.back();

        // Measured in beats, so the tolerance does not grow with the note: in a 4-beat note a
        // point at 0.9999 is 0.0004 beats from the end and counts.
        if (std::abs (last->lengthBeats * (1.0 - p.time)) <= kSameTime)
        {
            p.time = 1.0;
            // Changes the reference from the note's own number to the base: with note 64, base 60
            // and a bend of -2, the value becomes 2.
            p.value += last->noteNumber - base;
            p.handleInX *= last->lengthBeats / total;
            p.handleOutX *= last->lengthBeats / total;
            return { p, true };
        }
    }

    return { madePoint (1.0, lastPitch), false };
}

/** Pressure, slide and pan of the sources, in order, merged into the joined note's time. */
void mergeExpression (NoteStore& store, int joinedId, const std::vector<Note>& sources, double start, double length)
{
    // Member pointers to a curve, its edited flag and its setter, so one loop serves all three
    // kinds of expression. The three must belong to the same kind.
    struct Curve
    {
        CurvePointList Note::*points;
        bool Note::*edited;
        void (NoteStore::*set) (int, const CurvePointList&);
    };

    for (const auto& curve : { Curve { &Note::pressurePoints, &Note::pressureEdited, &NoteStore::setPressurePoints },
                               Curve { &Note::slidePoints, &Note::slideEdited, &NoteStore::setSlidePoints },
                               Curve { &Note::panPoints, &Note::panEdited, &NoteStore::setPanPoints } })
    {
        CurvePointList merged;
        bool anyEdited = false;

        for (const auto& source : sources)
        {
            // A curve that was not edited adds nothing; if no source has an edited one, the joined
            // note keeps what it was created with.
            if (! (source.*curve.edited))
                continue;

            anyEdited = true;

            for (const auto& p : source.*curve.points)
            {
                auto q = remapped (p, source.startBeat, source.lengthBeats, start, length);
                // In a weld a source can reach beyond the joined note, for instance when the first
                // note ends after the second; such points are gathered at the edge.
                q.time = std::clamp (q.time, 0.0, 1.0);
                merged.push_back (q);
            }
        }

        if (! anyEdited || merged.empty())
            continue;

        // Overlapping sources interleave by time, and points at equal times keep the order of
        // their sources.
        std::stable_sort (merged.begin(), merged.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });

        // Extends the first value back to the start, and below the last value on to the end, so
        // the curve spans the whole note.
        if (merged.front().time > kInsideLow)
            merged.insert (merged.begin(), CurvePoint (0.0, merged.front().value));

        if (merged.back().time < kInsideHigh)
            merged.emplace_back (1.0, merged.back().value);

        (store.*curve.set) (joinedId, merged);

        // Looked up after the setter has run, so the copy written back already holds the new
        // points along with the flag.
        if (const auto* joined = store.findNote (joinedId))
        {
            auto flagged = *joined;
            flagged.*curve.edited = true;
            store.replaceNote (joinedId, flagged);
        }
    }
}

/** The look of the first source and the release of the last become the joined note's. */
void copyAttributes (NoteStore& store, int joinedId, const Note& first, const Note& last)
{
    // Starts from the joined note as it now stands, so curves and LFOs set earlier survive the
    // replacement.
    const auto* joined = store.findNote (joinedId);

    if (joined == nullptr)
        return;

    auto note = *joined;
    note.velocity = first.velocity;
    note.hasCustomColours = first.hasCustomColours;
    note.colourA = first.colourA;
    note.colourB = first.colourB;
    note.lineWidth = first.lineWidth;
    note.hasPointColour = first.hasPointColour;
    note.pointColour = first.pointColour;
    note.exprColourMode = first.exprColourMode;
    note.exprGradient = first.exprGradient;
    note.gradientStops = first.gradientStops;
    note.exprCcLane = first.exprCcLane;
    note.releaseVelocity = last.releaseVelocity;
    store.replaceNote (joinedId, note);
}

/** A pitch LFO of a source note moved into the joined note's time and raised by the offset. */
CurveLfo carriedLfo (const CurveLfo& lfo, const Note& source, double offset, double start, double length)
{
    // Goes through absolute beats and holds the result within the joined note. Anchors are left as
    // they were, since the two callers renumber them differently.
    const auto map = [&source, start, length] (double t)
    { return std::clamp ((source.lengthBeats * t + source.startBeat - start) / length, 0.0, 1.0); };

    auto carried = lfo;
    carried.startT = map (lfo.startT);
    carried.endT = map (lfo.endT);
    carried.startValue += offset;
    carried.endValue += offset;

    // The generated points move with the LFO's range and offset, so they stay in line with it.
    for (auto& p : carried.generatedPoints)
    {
        p.time = map (p.time);
        p.value += offset;
        p.handleInX *= source.lengthBeats / length;
        p.handleOutX *= source.lengthBeats / length;
    }

    return carried;
}
} // namespace

// Length in beats of the glide at one event. In random mode the draw depends on the event's index
// and the seed, so extra pitch points, which shift the indices, can change later glides. With
// limits of 0.25 and 0.75 a draw of 0.5 gives 0.5 beats.
double PianoRollEditor::joinTransitionLength (int eventIndex) const
{
    if (! tools.joinRand)
        return tools.joinLen;

    return tools.joinRMin + seededUnitRandom ((std::uint32_t) eventIndex, tools.joinSeed) * (tools.joinRMax - tools.joinRMin);
}

// Sweeps through the starts, ends and pitch points of the selected notes in time order. The latest
// started note still sounding leads: its points are carried over, and where the lead changes
// pitch, a hold point and an arrival point form the glide.
void PianoRollEditor::joinSelectedNotes()
{
    if (selection.selectedNoteIds.size() < 2)
        return;

    noteStore->pushUndo();

    std::vector<Note> notes;

    for (auto& note : noteStore->copyNotes())
        if (selection.selectedNoteIds.count (note.id) > 0)
            notes.push_back (std::move (note));

    if (notes.size() < 2)
        return;

    // The rest relies on this order: the front note gives the base pitch and start, the back note
    // the release, and joinedEnd picks the latest starter by it.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.startBeat < b.startBeat; });

    const int base = notes.front().noteNumber;
    const double start0 = notes.front().startBeat;
    double end = start0;

    // The last note to start need not be the last to end: with notes at beats 0 to 4 and 1 to 2,
    // the join ends at 4.
    for (const auto& note : notes)
        end = std::max (end, note.getEndBeat());

    const double total = end - start0;

    // The total is the divisor for all normalised times below.
    if (total <= 0.0)
        return;

    const auto norm = [start0, total] (double beat) { return (beat - start0) / total; };
    // For made points, so they do not land on the exact start or end of the curve.
    const auto inside = [] (double t) { return std::clamp (t, kInsideLow, kInsideHigh); };

    std::vector<JoinEvent> events;

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        const auto& note = notes[(size_t) i];
        const double d = note.noteNumber - base;
        events.push_back ({ note.startBeat, d, 0, i, -1 });
        events.push_back ({ note.getEndBeat(), d, 1, i, -1 });

        for (int k = 0; k < (int) note.pitchPoints.size(); ++k)
        {
            const auto& p = note.pitchPoints[(size_t) k];
            // Absolute beat, and pitch from the base including the bend: note 64 over base 60 with
            // a bend of 1 gives 5.
            events.push_back ({ note.startBeat + note.lengthBeats * p.time, d + p.value, 2, i, k });
        }
    }

    // At the same moment starts come first, then ends, then points. Where one note ends as the
    // next begins, the new note therefore leads before the old one leaves, so there is no glide
    // back, and a point at the old note's very end is ignored.
    std::stable_sort (events.begin(), events.end(), [] (const JoinEvent& a, const JoinEvent& b)
    {
        if (std::abs (a.time - b.time) > kSameTime)
            return a.time < b.time;

        return a.kind < b.kind;
    });

    // Looks at the points of all joined notes, with the reach in beats.
    const auto pointEventNear = [&events] (double beat, double reach)
    {
        return std::any_of (events.begin(), events.end(), [beat, reach] (const JoinEvent& e)
                            { return e.kind == 2 && std::abs (e.time - beat) <= reach; });
    };

    // Indices of the sounding notes in order of their start; the back one leads.
    std::vector<int> active;
    // The pitch the curve has last reached, in semitones from the base. It starts at the first
    // note's first point, or 0 without points, and each branch below must keep it current.
    double K = notes.front().pitchPoints.empty() ? 0.0 : notes.front().pitchPoints.front().value;
    bool firstStart = true;
    std::vector<JoinPoint> points;

    for (int j = 0; j < (int) events.size(); ++j)
    {
        const auto& e = events[(size_t) j];
        const auto& note = notes[(size_t) e.noteIndex];
        const double t = e.time;
        const double d = e.pitch;

        if (e.kind == 0)
        {
            active.push_back (e.noteIndex);
            const double R = K;

            if (firstStart)
            {
                firstStart = false;

                // A first note with points of its own shapes the opening itself; without any, the
                // curve needs a point to start from.
                if (note.pitchPoints.empty())
                {
                    points.push_back ({ madePoint (norm (t), d), false });
                    K = d;
                }

                continue;
            }

            if (std::abs (d - R) > kNoJump)
            {
                const double L = joinTransitionLength (j);
                // The glide begins its length before the new note, but not before the join. With
                // base 60, note 64 at beat 2, a length of 0.5 and a 4-beat total, the old pitch 0
                // is held until beat 1.5 (0.375) and 4 is reached at beat 2 (0.5).
                const double h = std::max (t - L, start0);

                // A hold is left out near the ends of the note, or where a pitch point lies within
                // half the glide length and already shapes the approach.
                if (norm (h) > kInsideLow && norm (h) < kInsideHigh && ! pointEventNear (h, std::max (L / 2.0, kHoldRoomMin)))
                    points.push_back ({ madePoint (inside (norm (h)), R), false });

                // The note's own first point can do the arriving; a made one beside it would
                // double it.
                const bool ownPointArrives = ! note.pitchPoints.empty()
                    && std::abs (note.startBeat + note.lengthBeats * note.pitchPoints.front().time - t) <= kArrivalReach;

                if (! ownPointArrives)
                    points.push_back ({ madePoint (inside (norm (t)), d), false });

                K = d;
            }
        }
        else if (e.kind == 1)
        {
            if (const auto it = std::find (active.begin(), active.end(), e.noteIndex); it != active.end())
                active.erase (it);

            // A gap between notes: the pitch reached is kept until the next start.
            if (active.empty())
                continue;

            // The lead falls back to the latest started note still sounding. With note 60 at beats
            // 0 to 4, note 64 at 1 to 2 and a glide of 0.25, the curve holds 4 until beat 1.75 and
            // is back at 0 on beat 2.
            const double target = notes[(size_t) active.back()].noteNumber - base;

            if (std::abs (target - K) > kNoJump)
            {
                const double L = joinTransitionLength (j);
                const double h = std::max (t - L, start0);

                if (! pointEventNear (h, kArrivalReach))
                    points.push_back ({ madePoint (inside (norm (h)), K), false });

                if (! pointEventNear (t, kArrivalReach))
                    points.push_back ({ madePoint (inside (norm (t)), target), false });

                K = target;
            }
        }
        else
        {
            // Points of a note that is covered by a later one, or has already ended, do not shape
            // the curve.
            if (active.empty() || active.back() != e.noteIndex || e.pointIndex < 0
                || e.pointIndex >= (int) note.pitchPoints.size())
                continue;

            auto p = note.pitchPoints[(size_t) e.pointIndex];
            p.time = std::clamp (norm (t), 0.0, 1.0);
            // The event's pitch already holds both the offset from the base and the bend, so it
            // replaces the value instead of being added.
            p.value = d;
            p.handleInX *= note.lengthBeats / total;
            p.handleOutX *= note.lengthBeats / total;
            points.push_back ({ p, true });
            K = p.value;
        }
    }

    points.push_back (joinedEnd (notes, base, end, total, K));
    // Hold points are added after points that may lie later in time, and dropCoincident needs them
    // in order.
    std::stable_sort (points.begin(), points.end(), [] (const JoinPoint& a, const JoinPoint& b) { return a.point.time < b.point.time; });

    // The local copies outlive this and still supply expression, LFOs and look below.
    for (const auto& note : notes)
        noteStore->removeNote (note.id);

    const int joinedId = noteStore->createNote (base, start0, total);
    noteStore->setPitchPoints (joinedId, dropCoincident (std::move (points)));

    mergeExpression (*noteStore, joinedId, notes, start0, total);

    std::vector<CurveLfo> lfos;

    for (const auto& note : notes)
    {
        if (note.lengthBeats <= 0.0)
            continue;

        for (const auto& lfo : note.pitchLfos)
        {
            auto carried = carriedLfo (lfo, note, note.noteNumber - base, start0, total);
            // The old anchors index the source's points, which mean nothing in the new curve; they
            // are cleared here and left to reanchorNoteLfos once the LFOs are stored.
            carried.startAnchor = carried.endAnchor = -1;
            lfos.push_back (std::move (carried));
        }
    }

    if (! lfos.empty())
    {
        if (const auto* joined = noteStore->findNote (joinedId))
        {
            auto withLfos = *joined;
            withLfos.pitchLfos = lfos;
            noteStore->replaceNote (joinedId, withLfos);
            reanchorNoteLfos (joinedId);
        }
    }

    copyAttributes (*noteStore, joinedId, notes.front(), notes.back());

    // The former ids belong to removed notes, so the selection moves to the new note before the
    // cache is synced.
    selection.selectedNoteIds = { joinedId };
    selection.focusNoteId = joinedId;
    syncNoteCache();
    repaintRoll();
}

//==================================================================================================
namespace
{
/** The two-note form's pair: the note whose last point is selected (O) and the note whose first
    point is (P); false when the two points are not such a pair. */
bool findWeldPair (const PointSelection& points, const NoteStore& store, Note& O, Note& P)
{
    // O and P are written only when a pair is found. Two points on the same note are no pair and
    // go to the averaging form instead.
    if (points.size() != 2)
        return false;

    const auto first = *points.begin();
    const auto second = *std::next (points.begin());

    if (first.first == second.first)
        return false;

    const auto* a = store.findNote (first.first);
    const auto* b = store.findNote (second.first);

    if (a == nullptr || b == nullptr)
        return false;

    const auto isLast = [] (const Note& n, int index) { return index == (int) n.pitchPoints.size() - 1; };

    // When both readings fit (single-point notes), the first in selection order ends the weld.
    if (isLast (*a, first.second) && second.second == 0 && ! b->pitchPoints.empty())
    {
        O = *a;
        P = *b;
        return true;
    }

    // The same test with the roles swapped, as the order in the selection need not follow time.
    if (isLast (*b, second.second) && first.second == 0 && ! a->pitchPoints.empty())
    {
        O = *b;
        P = *a;
        return true;
    }

    return false;
}
} // namespace

// Tries the weld of two notes first; any selection that is no such pair is averaged note by note.
void PianoRollEditor::joinPoints()
{
    Note O, P;

    if (findWeldPair (selection.selectedPoints, *noteStore, O, P))
    {
        noteStore->pushUndo();

        const double Q = O.startBeat;
        // The joined note runs from the start of O to the end of P; this length divides all
        // remapped times, so it has to be positive.
        const double R = P.getEndBeat() - Q;

        if (R <= 0.0)
        {
            syncNoteCache();
            repaintRoll();
            return;
        }

        const auto& last = O.pitchPoints.back();
        const auto& firstOfP = P.pitchPoints.front();
        const double offset = P.noteNumber - O.noteNumber;
        // The weld sits midway in beats and pitch. With O at note 60, beats 0 to 2, ending on
        // value 1, and P at note 64, beats 2 to 4, starting on 0, the time is beat 2 (0.5 of the
        // joined note) and the value (4 + 0 + 1) / 2 = 2.5.
        const double midTime = ((O.startBeat + O.lengthBeats * last.time) + (P.startBeat + P.lengthBeats * firstOfP.time)) / 2.0;
        const double midValue = (offset + firstOfP.value + last.value) / 2.0;
        const double midT = (midTime - Q) / R;

        CurvePointList points;

        // Leaves out O's last point, and the loop below P's first, because the weld replaces both.
        for (size_t k = 0; k + 1 < O.pitchPoints.size(); ++k)
            points.push_back (remapped (O.pitchPoints[k], O.startBeat, O.lengthBeats, Q, R));

        points.push_back (madePoint (midT, midValue));

        for (size_t k = 1; k < P.pitchPoints.size(); ++k)
        {
            auto p = remapped (P.pitchPoints[k], P.startBeat, P.lengthBeats, Q, R);
            p.value += offset;
            points.push_back (p);
        }

        // Overlapping notes can place points of P before points of O.
        std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });

        noteStore->removeNote (O.id);
        noteStore->removeNote (P.id);
        const int joinedId = noteStore->createNote (O.noteNumber, Q, R);
        noteStore->setPitchPoints (joinedId, points);

        const std::vector<Note> pair { O, P };
        mergeExpression (*noteStore, joinedId, pair, Q, R);

        std::vector<CurveLfo> lfos;
        // P's first point takes the place of O's last, so P's indices move up by one less than O's
        // count: with three points in O, P's point 1 becomes point 3.
        const int anchorShift = (int) O.pitchPoints.size() - 1;

        for (const auto* source : { &O, &P })
        {
            const bool later = source == &P;

            for (const auto& lfo : source->pitchLfos)
            {
                auto carried = carriedLfo (lfo, *source, later ? offset : 0.0, Q, R);

                if (later)
                {
                    // A negative anchor means none and must stay so.
                    if (carried.startAnchor >= 0) carried.startAnchor += anchorShift;
                    if (carried.endAnchor >= 0)   carried.endAnchor += anchorShift;
                }

                lfos.push_back (std::move (carried));
            }
        }

        if (! lfos.empty())
        {
            if (const auto* joined = noteStore->findNote (joinedId))
            {
                auto withLfos = *joined;
                const int lastIndex = (int) withLfos.pitchPoints.size() - 1;

                for (auto& lfo : lfos)
                {
                    // Keeps anchors within the stored points; negative ones pass through
                    // unchanged.
                    lfo.startAnchor = std::min (lfo.startAnchor, lastIndex);
                    lfo.endAnchor = std::min (lfo.endAnchor, lastIndex);
                }

                withLfos.pitchLfos = lfos;
                noteStore->replaceNote (joinedId, withLfos);
            }
        }

        copyAttributes (*noteStore, joinedId, O, P);

        selection.selectedNoteIds = { joinedId };
        selection.focusNoteId = joinedId;
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();

        if (const auto* joined = noteStore->findNote (joinedId))
        {
            for (int k = 0; k < (int) joined->pitchPoints.size(); ++k)
            {
                // Found by time, since sorting may have moved the weld away from its original
                // index.
                if (std::abs (joined->pitchPoints[(size_t) k].time - midT) <= kMergeTolerance)
                {
                    selection.selectedPoints.insert (joinedId, k);
                    break;
                }
            }
        }

        syncNoteCache();
        repaintRoll();
        return;
    }

    // Every other selection: each note's selected points merge into their mean.
    std::map<int, std::vector<int>> byNote;

    for (const auto& [noteId, index] : selection.selectedPoints)
        byNote[noteId].push_back (index);

    noteStore->pushUndo();
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    for (auto& [noteId, indices] : byNote)
    {
        // One selected point has nothing to merge with, so its note stays as it is.
        if (indices.size() < 2)
            continue;

        // In ascending order the first and last index are enough to check the range, and erasing
        // can run from the back.
        std::sort (indices.begin(), indices.end());
        const auto* stored = noteStore->findNote (noteId);

        if (stored == nullptr || indices.front() < 0 || indices.back() >= (int) stored->pitchPoints.size())
            continue;

        auto note = *stored;
        double timeSum = 0.0, valueSum = 0.0;

        for (const int index : indices)
        {
            timeSum += note.pitchPoints[(size_t) index].time;
            valueSum += note.pitchPoints[(size_t) index].value;
        }

        const double tA = timeSum / (double) indices.size();
        const double vA = valueSum / (double) indices.size();

        // Highest index first, so the remaining indices stay valid.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            note.pitchPoints.erase (note.pitchPoints.begin() + *it);

        size_t position = 0;

        // The merged point goes after the last remaining point that is not later than it. Points
        // at 0.2 and 0.4 with values 1 and 3 merge into 0.3 and 2, placed behind a remaining point
        // at 0.3 or earlier.
        for (size_t k = 0; k < note.pitchPoints.size(); ++k)
            if (note.pitchPoints[k].time <= tA)
                position = k + 1;

        note.pitchPoints.insert (note.pitchPoints.begin() + (std::ptrdiff_t) position, madePoint (tA, vA));
        // Erasing and inserting shift the point indices, so the anchors are renewed before the
        // LFOs are fitted to them.
        note.reanchorLfos();
        note.refitLfosToAnchors();
        noteStore->replaceNote (noteId, note);
        selection.selectedPoints.insert (noteId, (int) position);
    }

    syncNoteCache();
    repaintRoll();
}
