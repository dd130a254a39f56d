#pragma once

#include "model/NoteStore.h"

// The large sketch that the benchmarks measure and the tests of size and speed build: 2,000 notes
// with dense curves (a pitch curve of 64 points, expression curves of 32, one pitch LFO of 128
// generated points).
namespace nvtest
{
constexpr int kDenseNotes = 2000;
constexpr int kPitchPointsPerNote = 64;
constexpr int kExpressionPointsPerCurve = 32;
constexpr int kLfoPointsPerNote = 128;

/** count smooth Bezier points over 0..span, values scale x (0..1). */
CurvePointList denseCurve (int count, double scale, double span = 1.0);

/** One note of the dense sketch, with density times the points on every curve. */
Note makeDenseNote (int index, int density = 1);

/** Fills the store with the dense sketch in one batch; density multiplies the points of every
    curve. */
void fillDenseSketch (NoteStore& store, int density = 1);

constexpr int kDenseLanes = 16;
constexpr int kPointsPerDenseLane = 512;

constexpr int kDenseVisibleRows = 36;
constexpr double kDenseVisibleBeats = 64.0;
constexpr int kDenseVisibleLowestPitch = 40;

/** The sketch a whole roll frame is measured on: 2,000 notes side by side in 36 rows (from pitch
    40 up) over 64 beats, each with a small bend of three or four points; every tenth with a pitch
    LFO, every tenth a pressure-width ribbon, every twentieth chopped, every tenth coloured by
    pressure or pitch. */
std::vector<Note> denseVisibleSketch();

/** The same layout with another number of notes; with curves off every note is plain (no pitch
    curve, LFO, expression curve, chop or colouring), drawn as a rounded rectangle. */
std::vector<Note> denseVisibleSketch (int count, bool curves);

/** The dense sketch and sixteen CC lanes of 512 points: a plug-in state of about 60 MB. */
void fillDenseSketchWithLanes (NoteStore& store);
} // namespace nvtest
