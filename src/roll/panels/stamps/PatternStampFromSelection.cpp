// A pattern stamp made from notes of the sketch: the phrase without its place, its LFOs baked into
// plain curve points so the stamp sounds as the notes did.

#include "roll/panels/stamps/PatternStamp.h"

#include <algorithm>

namespace
{
/** Inside an LFO's span its generated points replace the curve; the points within a hair of
    either end go with it. */
constexpr double kSpanEdge = 0.0001;

void bakeInto (CurvePointList& points, double startT, double endT, const CurvePointList& generated)
{
    if (generated.empty())
        return;

    CurvePointList baked;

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
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });
}

CurvePointList bakedExpression (const Note& note, const CurvePointList& curve, int type)
{
    auto points = curve;

    for (const auto& lfo : note.exprLfos)
        if (lfo.type == type)
            bakeInto (points, lfo.startT, lfo.endT, lfo.generatedPoints);

    sortByTime (points);
    return points;
}
} // namespace

PatternStamp PatternStamp::fromSelection (const std::vector<Note>& notes)
{
    PatternStamp stamp;

    if (notes.empty())
        return stamp;

    double earliest = notes.front().startBeat;
    int lowest = notes.front().noteNumber;

    for (const auto& note : notes)
    {
        earliest = std::min (earliest, note.startBeat);
        lowest = std::min (lowest, note.noteNumber);
    }

    for (const auto& source : notes)
    {
        Note note;
        note.noteNumber = source.noteNumber - lowest;
        note.startBeat = source.startBeat - earliest;
        note.microPitch = source.microPitch;
        note.lengthBeats = source.lengthBeats;
        note.velocity = source.velocity;

        note.pitchPoints = source.pitchPoints;
        for (const auto& lfo : source.pitchLfos)
            bakeInto (note.pitchPoints, lfo.startT, lfo.endT, lfo.generatedPoints);
        sortByTime (note.pitchPoints);

        note.pressurePoints = bakedExpression (source, source.pressurePoints, ExprLfo::kPressure);
        note.slidePoints = bakedExpression (source, source.slidePoints, ExprLfo::kSlide);
        note.panPoints = bakedExpression (source, source.panPoints, ExprLfo::kPan);

        stamp.totalBeats = std::max (stamp.totalBeats, note.startBeat + note.lengthBeats);
        stamp.pitchSpan = std::max (stamp.pitchSpan, note.noteNumber);
        stamp.notes.push_back (std::move (note));
    }

    stamp.created = juce::Time::getCurrentTime();
    return stamp;
}
