/*
 * Builds a repeatable sketch with no randomness: one sine formula shapes every curve, and the
 * notes enter the store inside a single batch.
 */
#include "support/DenseSketch.h"

#include <cmath>

namespace nvbench
{
CurvePointList denseCurve (int count, double scale, double span)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        // Dividing by count - 1 puts the last point at span itself, so count must be at least 2;
        // 64 points over 1.0 lie 1/63 apart.
        const double t = span * i / (count - 1);
        CurvePoint p (t, scale * 0.5 * (1.0 + std::sin (t * 12.0)));
        p.handleInX = -0.2 / count;
        p.handleOutX = 0.2 / count;
        points.push_back (p);
    }

    return points;
}

void fillDenseSketch (NoteStore& store)
{
    store.beginBatch();

    for (int i = 0; i < kDenseNotes; ++i)
    {
        Note n;
        // Keys cycle through 36 to 95, so note 60 is back on key 36, at beat 15.
        n.noteNumber = 36 + i % 60;
        n.startBeat = i * 0.25;
        n.pitchPoints = denseCurve (kPitchPointsPerNote, 2.0);
        n.pressurePoints = denseCurve (kExpressionPointsPerCurve, 1.0);
        n.slidePoints = denseCurve (kExpressionPointsPerCurve, 1.0);
        n.panPoints = denseCurve (kExpressionPointsPerCurve, 1.0);

        CurveLfo lfo;
        lfo.generatedPoints = denseCurve (kLfoPointsPerNote, 1.0);
        n.pitchLfos.push_back (lfo);

        store.addNoteWithData (std::move (n));
    }

    store.endBatch();
}
} // namespace nvbench
