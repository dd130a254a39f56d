#pragma once

#include "model/Note.h"

#include <vector>

/** The number of steps at which a piece of a note's pitch curve is sampled when it cannot be drawn
    as a straight line: 128 per note length, at least 8, raised to 16 per LFO cycle when a pitch LFO
    has generated points (then at most 1024), else at most 256. The span is in note lengths. */
int pitchCurveSampleCount (const Note& note, double span) noexcept;

/** Turns a chopped note into real notes: the part before the chop range (head), one note per slice
    and the part after the range (tail). It works on its own copy of the note and takes no lock, so
    the note store can run the expensive sampling outside its mutex.

    Pieces start from the Note defaults and take the source's pitch, velocity, display attributes and
    expression; pitch and expression LFOs are sampled into the pieces' curves, and pieces carry no
    LFO, chop or link group. Their ids are left at 0 for the store to assign. */
class ChopBaker
{
public:
    explicit ChopBaker (Note sourceNote);

    /** The pieces in the order head, slices, tail; false (and no pieces) when the note has no chop,
        or when it is cut at slice positions and has fewer than two of them. A chop whose slices are
        all silent gives true with only the head and tail, which may be none at all. */
    bool bake (std::vector<Note>& pieces) const;

    /** One slice over a..b (note lengths) whose midpoint lies at m (chop-range units): shortened by
        the gap at m, its velocity scaled by the velocity curve at m. Too short a slice is skipped. */
    void emitSlice (double a, double b, double m, std::vector<Note>& pieces) const;

    /** Fills the piece's pressure, slide and pan over x0..x1 of the source (empty where the source
        has neither points nor a rendered LFO of that kind), and its edited flags and release
        velocity. */
    void fillSliceExpression (Note& piece, double x0, double x1) const;

    /** The expression curve of the given ExprLfo type over x0..x1 of the source, rescaled to 0..1:
        the curve's own points between two end values when it is plain, else evenly sampled. */
    CurvePointList renderExprSpan (const CurvePointList& curve, int type, double x0, double x1) const;

    /** The expression value at x: the first LFO of the type that covers x and has generated points,
        else the curve itself. */
    double exprValueAt (const CurvePointList& curve, int type, double x) const noexcept;

    static constexpr double kMinEdge = 0.001;          // a head or tail shorter than this is not made
    static constexpr double kMinSlice = 0.001;         // a slice (or its sounding part) shorter than this is skipped
    static constexpr double kLinearTolerance = 0.005;  // semitones off a straight line still drawn as one
    static constexpr double kPointMargin = 0.001;      // expression points this close to a span end are left out
    static constexpr int kMinExprSamples = 12;
    static constexpr int kMaxExprSamples = 160;

private:
    Note makePiece (double startFraction, double lengthFraction) const;
    void fillSpanPitch (Note& piece, double x0, double x1) const;

    Note source;
};
