// A pattern stamp made from notes of the sketch: the phrase without its place, its LFOs baked into
// plain curve points so that the stamp sounds as the notes did.

#include "roll/panels/stamps/PatternStamp.h"

#include <algorithm>

namespace
{
/** Points within this of an LFO's ends belong to its span and are replaced with it. */
constexpr double kSpanEdge = 0.0001;

// Swaps the part of a curve under one LFO for that LFO's generated points, in three passes: the
// points before the span, the generated ones, the points after it. With a span of 0.25 to 0.5, a
// point at 0.2498 stays and one at 0.24995 goes.
void bakeInto (CurvePointList& points, double startT, double endT, const CurvePointList& generated)
{
    // An LFO that generated nothing leaves the curve as it was; going on would cut its span out
    // and put nothing in its place.
    if (generated.empty())
        return;

    CurvePointList baked;
    baked.reserve (points.size() + generated.size());

    for (const auto& p : points)
        if (p.time < startT - kSpanEdge)
            baked.push_back (p);

    baked.insert (baked.end(), generated.begin(), generated.end());

    for (const auto& p : points)
        if (p.time > endT + kSpanEdge)
            baked.push_back (p);

    points = std::move (baked);
}

void sortByTime (CurvePointList& points)
{
    // Stable, so points that share a time keep their order, and a jump made of two such points
    // keeps its direction.
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });
}
} // namespace

// The LFOs are applied in list order, each to the result of the one before, so where two spans
// overlap the later one replaces the earlier.
void bakeExprLfos (CurvePointList& points, const std::vector<ExprLfo>& lfos, int type)
{
    for (const auto& lfo : lfos)
        if (lfo.type == type)
            bakeInto (points, lfo.startT, lfo.endT, lfo.generatedPoints);

    sortByTime (points);
}

PatternStamp PatternStamp::fromSelection (NoteListView notes)
{
    PatternStamp stamp;

    if (notes.empty())
        return stamp;

    // Both minima are needed before the first offset can be taken. Notes at beat 5, key 64 and
    // beat 4, key 60 get the offsets 1 and 4, and 0 and 0.
    double earliest = notes[0].startBeat;
    int lowest = notes[0].noteNumber;

    for (const auto& note : notes)
    {
        earliest = std::min (earliest, note.startBeat);
        lowest = std::min (lowest, note.noteNumber);
    }

    stamp.notes.reserve (notes.size());

    for (const auto& source : notes)
    {
        StampNote note;
        note.beatOffset = source.startBeat - earliest;
        note.pitchOffset = source.noteNumber - lowest;
        note.microPitch = source.microPitch;
        note.lengthBeats = source.lengthBeats;
        note.velocity = source.velocity;

        note.pitchPoints = source.pitchPoints;
        for (const auto& lfo : source.pitchLfos)
            bakeInto (note.pitchPoints, lfo.startT, lfo.endT, lfo.generatedPoints);
        sortByTime (note.pitchPoints);

        note.pressure = source.pressurePoints;
        bakeExprLfos (note.pressure, source.exprLfos, ExprLfo::kPressure);
        note.slide = source.slidePoints;
        bakeExprLfos (note.slide, source.exprLfos, ExprLfo::kSlide);
        note.pan = source.panPoints;
        bakeExprLfos (note.pan, source.exprLfos, ExprLfo::kPan);

        stamp.notes.push_back (std::move (note));
    }

    stamp.createdDate = makeStampCreatedDate();
    // Comes after the loop, since the bounds are computed from the finished notes.
    stamp.updateBounds();
    return stamp;
}
