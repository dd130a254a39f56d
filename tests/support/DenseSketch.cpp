#include "support/DenseSketch.h"

#include <cmath>

namespace nvtest
{
CurvePointList denseCurve (int count, double scale, double span)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        const double t = span * i / (count - 1);
        CurvePoint p (t, scale * 0.5 * (1.0 + std::sin (t * 12.0)));
        p.handleInX = -0.2 / count;
        p.handleOutX = 0.2 / count;
        points.push_back (p);
    }

    return points;
}

Note makeDenseNote (int index, int density)
{
    Note n;
    n.noteNumber = 36 + index % 60;
    n.startBeat = index * 0.25;
    n.pitchPoints = denseCurve (kPitchPointsPerNote * density, 2.0);
    n.pressurePoints = denseCurve (kExpressionPointsPerCurve * density, 1.0);
    n.slidePoints = denseCurve (kExpressionPointsPerCurve * density, 1.0);
    n.panPoints = denseCurve (kExpressionPointsPerCurve * density, 1.0);

    CurveLfo lfo;
    lfo.generatedPoints = denseCurve (kLfoPointsPerNote * density, 1.0);
    n.pitchLfos.push_back (lfo);
    return n;
}

void fillDenseSketch (NoteStore& store, int density)
{
    store.beginBatch();

    for (int i = 0; i < kDenseNotes; ++i)
        store.addNoteWithData (makeDenseNote (i, density));

    store.endBatch();
}

void fillDenseSketchWithLanes (NoteStore& store)
{
    fillDenseSketch (store);

    std::vector<CcLane> lanes;

    for (int i = 0; i < kDenseLanes; ++i)
    {
        CcLane lane;
        lane.id = i + 1;
        lane.ccNumber = 20 + i;
        lane.points = denseCurve (kPointsPerDenseLane, 1.0, kDenseNotes * 0.25);
        lanes.push_back (std::move (lane));
    }

    store.replaceCcLanes (std::move (lanes));
}
} // namespace nvtest
