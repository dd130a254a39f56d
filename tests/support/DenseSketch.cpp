/*
 * Builds large note sets from plain arithmetic and one seeded generator, so repeated runs get
 * equal sketches. The dense notes and the CC lanes take their points from denseCurve, while the
 * visible sketch writes short curves by hand and spreads the rarer features by note index. The
 * fill functions write into a NoteStore; the visible sketch comes back as a vector.
 */
#include "support/DenseSketch.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"

#include <cmath>

namespace nvtest
{
CurvePointList denseCurve (int count, double scale, double span)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        // Dividing by count - 1 puts the last point on span, so count must be at least 2. The sine
        // term keeps values within 0 to scale.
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
    // Set directly rather than rendered from a shape, which fixes the number of points at 128
    // times density.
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

std::vector<Note> denseVisibleSketch()
{
    return denseVisibleSketch (kDenseNotes, true);
}

std::vector<Note> denseVisibleSketch (int count, bool curves)
{
    juce::Random random (24);
    std::vector<Note> notes;
    // The extra slot makes room for a partly filled last column: 2,000 notes give 2000 / 36 + 1 =
    // 56 slots a row, each 64 / 56 or about 1.14 beats.
    const int perRow = count / kDenseVisibleRows + 1;
    const double slot = kDenseVisibleBeats / perRow;

    for (int i = 0; i < count; ++i)
    {
        Note n;
        n.noteNumber = kDenseVisibleLowestPitch + i % kDenseVisibleRows;
        n.startBeat = (i / kDenseVisibleRows) * slot + random.nextDouble() * 0.2 * slot;
        n.lengthBeats = slot * (0.6 + 0.35 * random.nextDouble());
        n.velocity = 40 + random.nextInt (80);

        if (! curves)
        {
            notes.push_back (std::move (n));
            continue;
        }

        const double bend = random.nextDouble() * 2.0 - 1.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.4, bend), CurvePoint (1.0, bend * 0.5) };
        n.pitchPoints[1].handleInX = -0.1;
        n.pitchPoints[1].handleOutX = 0.1;

        // Goes in at index 2, between 0.4 and 1.0, to keep the points in time order.
        if (i % 3 == 0)
            n.pitchPoints.insert (n.pitchPoints.begin() + 2, CurvePoint (0.7, -bend * 0.5));

        // The remainders tested from here on differ, so no note gets two of these features: 11 has
        // an LFO, 12 a pressure ribbon, 3 a chop, 14 a colour mode.
        if (i % 10 == 1)
        {
            CurveLfo lfo;
            lfo.startT = 0.3;
            lfo.endT = 0.9;
            lfo.cycles = 3.0;
            lfo.depth = 0.5;
            lfo.shapePoints = { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1),
                                CurvePoint (1, 0) };
            // Taken once the bend is complete, so the LFO is rendered over the extra point at 0.7
            // as well.
            const auto base = n.pitchPoints;
            lfo.generatedPoints = renderCurveLfo (lfo, [base] (double t) { return evalPitchCurve (base, t); });
            n.pitchLfos.push_back (lfo);
        }

        if (i % 10 == 2)
        {
            n.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.4) };
            n.pressureEdited = true;
        }

        if (i % 20 == 3)
        {
            n.hasChop = true;
            n.chop.rangeStart = 0.1;
            n.chop.rangeEnd = 0.9;
            n.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
            n.chop.gap = 0.2;
        }

        if (i % 10 == 4)
        {
            n.exprColourMode = i % 20 == 4 ? 4 : 3;
            n.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
        }

        notes.push_back (std::move (n));
    }

    return notes;
}


} // namespace nvtest
