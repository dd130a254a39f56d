#pragma once

#include "model/NoteStore.h"

// The large sketch the benchmarks measure: 2,000 notes with dense curves (a pitch curve of 64
// points, expression curves of 32, one pitch LFO of 128 generated points).
namespace nvbench
{
constexpr int kDenseNotes = 2000;
constexpr int kPitchPointsPerNote = 64;
constexpr int kExpressionPointsPerCurve = 32;
constexpr int kLfoPointsPerNote = 128;

/** count smooth Bezier points over 0..span, values scale x (0..1). */
CurvePointList denseCurve (int count, double scale, double span = 1.0);

/** Fills the store with the dense sketch in one batch. */
void fillDenseSketch (NoteStore& store);
} // namespace nvbench
