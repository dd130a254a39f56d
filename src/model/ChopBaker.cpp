/*
 * Cuts a chopped note into separate notes that carry its pitch and expression as plain points.
 * bake walks the note from left to right: an untouched head, the slices of the chop range, then an
 * untouched tail. Each piece starts as a copy of the note's basic properties and then has its span
 * of the curves resampled onto its own 0..1 time. LFOs are rendered into those points, so the
 * pieces carry none themselves. The source note is only read, and all spans are fractions of its
 * length.
 */
#include "model/ChopBaker.h"

#include "model/Clamp01.h"
#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double kSamplesPerNote = 128.0;
constexpr int kMinPitchSamples = 8;
constexpr int kMaxPitchSamples = 256;
constexpr int kMaxPitchSamplesWithLfo = 1024;
constexpr double kPitchSamplesPerCycle = 16.0;
constexpr double kExprSamplesPerNote = 96.0;
constexpr double kExprSamplesPerCycle = 10.0;
constexpr int kExtraExprSamples = 8;
// Floor for the divisor in fastestLfoRate, so an LFO of zero length gives a large rate instead of
// a division by zero.
constexpr double kMinLfoSpan = 1e-6;
constexpr double kMinExprWidth = 1e-6;

/** The fastest rendered LFO of a list, in cycles per note length; 0 when none is rendered. */
template <typename Lfos, typename Accept>
double fastestLfoRate (const Lfos& lfos, Accept&& accept) noexcept
{
    // Cycles are divided by the LFO's own span: 4 cycles over half the note count as a rate of 8.
    // The sample counts below scale with this, so the fastest wave decides the density.
    double rate = 0.0;

    for (const auto& lfo : lfos)
        if (accept (lfo) && ! lfo.generatedPoints.empty())
            rate = std::max (rate, lfo.cycles / std::max (lfo.endT - lfo.startT, kMinLfoSpan));

    return rate;
}

const CurvePointList& expressionCurve (const Note& note, int type) noexcept
{
    // Any type other than pressure or slide ends up at the pan points.
    return type == ExprLfo::kPressure ? note.pressurePoints
         : type == ExprLfo::kSlide    ? note.slidePoints
                                      : note.panPoints;
}

CurvePointList& expressionCurve (Note& note, int type) noexcept
{
    return type == ExprLfo::kPressure ? note.pressurePoints
         : type == ExprLfo::kSlide    ? note.slidePoints
                                      : note.panPoints;
}

bool hasRenderedExprLfo (const Note& note, int type) noexcept
{
    return std::any_of (note.exprLfos.begin(), note.exprLfos.end(), [type] (const ExprLfo& lfo)
    {
        return lfo.type == type && ! lfo.generatedPoints.empty();
    });
}
} // namespace

//==================================================================================================
int pitchCurveSampleCount (const Note& note, double span) noexcept
{
    // A span that is not a number samples as little as possible rather than overflowing the count.
    const double safeSpan = std::isfinite (span) ? std::max (0.0, span) : 0.0;
    // Without an LFO a quarter of the note gets 32 steps, and a span of 0.01 is raised to 8.
    const double n = std::max ((double) kMinPitchSamples, std::floor (safeSpan * kSamplesPerNote));

    const double rate = fastestLfoRate (note.pitchLfos, [] (const CurveLfo&) { return true; });

    if (rate > 0.0)
    {
        // A rate of 20 over the whole note asks for 320 steps, more than the 128 of the plain
        // density, so the larger count is taken; the higher cap leaves room for it.
        const double perCycle = std::ceil (rate * safeSpan * kPitchSamplesPerCycle);
        return (int) std::clamp (std::max (n, perCycle), (double) kMinPitchSamples, (double) kMaxPitchSamplesWithLfo);
    }

    return (int) std::min (n, (double) kMaxPitchSamples);
}

//==================================================================================================
ChopBaker::ChopBaker (Note sourceNote) : source (std::move (sourceNote)) {}

// False means there is nothing to cut, and the list is left empty. True can also come with an
// empty list, when every slice is too short and the range covers the whole note.
bool ChopBaker::bake (std::vector<Note>& pieces) const
{
    pieces.clear();

    if (! source.hasChop)
        return false;

    const auto& chop = source.chop;
    const double a0 = chop.rangeStart;
    const double a1 = chop.rangeEnd;
    const double d = a1 - a0;
    // A rhythm mode without ranges falls back to the slice positions, where two neighbours bound
    // one slice, hence the minimum of two.
    const bool useRhythm = chop.mode > 0 && ! chop.rhythmRanges.empty();

    if (! useRhythm && chop.slicePositions.size() < 2)
        return false;

    if (a0 > kMinEdge)
    {
        // The part before the range stays one piece, with no gap and the note's own velocity.
        auto head = makePiece (0.0, a0);
        fillSpanPitch (head, 0.0, a0);
        fillSliceExpression (head, 0.0, a0);
        pieces.push_back (std::move (head));
    }

    if (useRhythm)
    {
        for (const auto& r : chop.rhythmRanges)
            emitSlice (a0 + r.start * d, a0 + r.end * d, (r.start + r.end) * 0.5, pieces);
    }
    else
    {
        // Positions are relative to the chop range. With the range 0.25..0.75, positions 0, 0.5, 1
        // give slices 0.25..0.5 and 0.5..0.75 of the note, while the midpoints 0.25 and 0.75 stay
        // relative to the range.
        const auto& p = chop.slicePositions;

        for (size_t k = 0; k + 1 < p.size(); ++k)
            emitSlice (a0 + p[k] * d, a0 + p[k + 1] * d, (p[k] + p[k + 1]) * 0.5, pieces);
    }

    if (a1 < 1.0 - kMinEdge)
    {
        auto tail = makePiece (a1, 1.0 - a1);
        fillSpanPitch (tail, a1, 1.0);
        fillSliceExpression (tail, a1, 1.0);
        pieces.push_back (std::move (tail));
    }

    return true;
}

void ChopBaker::emitSlice (double a, double b, double m, std::vector<Note>& pieces) const
{
    // The gap shortens the slice from its end: 0.25..0.5 with a gap of 0.2 sounds for 0.2 and
    // stops at 0.45. Pitch and expression are then read up to that shortened end.
    const double gap = source.chop.gapAt (m);
    const double c = (1.0 - gap) * (b - a);

    // The comparisons are negated so that a NaN length fails them and is dropped as well.
    if (! (c >= kMinSlice) || ! (b - a >= kMinSlice))
        return;

    auto piece = makePiece (a, c);
    piece.velocity = source.chop.sliceVelocityAt (source.velocity, m);

    const bool hasPitch = ! source.pitchPoints.empty() || ! source.pitchLfos.empty();

    if (hasPitch && ! source.chop.followCurve)
    {
        // A straight line between the pitches at the slice's ends, however the curve bends between.
        piece.pitchPoints = { CurvePoint (0.0, source.pitchOffsetAtNormalised (a)),
                              CurvePoint (1.0, source.pitchOffsetAtNormalised (a + c)) };
    }
    else
    {
        // Also taken by a note without any pitch data, for which the piece's points are left
        // empty.
        fillSpanPitch (piece, a, a + c);
    }

    fillSliceExpression (piece, a, a + c);
    pieces.push_back (std::move (piece));
}

void ChopBaker::fillSliceExpression (Note& piece, double x0, double x1) const
{
    for (int type : { ExprLfo::kPressure, ExprLfo::kSlide, ExprLfo::kPan })
    {
        const auto& curve = expressionCurve (source, type);

        // A type with neither points nor a rendered LFO leaves the piece's list empty; an LFO
        // alone is enough to have it sampled.
        if (! curve.empty() || hasRenderedExprLfo (source, type))
            expressionCurve (piece, type) = renderExprSpan (curve, type, x0, x1);
    }

    piece.pressureEdited = source.pressureEdited;
    piece.slideEdited = source.slideEdited;
    piece.panEdited = source.panEdited;
    piece.releaseVelocity = source.releaseVelocity;
}

CurvePointList ChopBaker::renderExprSpan (const CurvePointList& curve, int type, double x0, double x1) const
{
    const double w = std::max (x1 - x0, kMinExprWidth);
    const bool curved = std::any_of (curve.begin(), curve.end(), [] (const CurvePoint& p) { return p.hasHandles(); });

    CurvePointList out;

    if (! curved && ! hasRenderedExprLfo (source, type))
    {
        // Straight segments: the curve's own points inside the span between its two end values.
        out.emplace_back (0.0, exprValueAt (curve, type, x0));

        // Points closer to an end than the margin are left out, as the end values already stand
        // there. In the span 0.25..0.75 a point at 0.4 lands at 0.3.
        for (const auto& p : curve)
            if (x0 + kPointMargin < p.time && p.time < x1 - kPointMargin)
                out.emplace_back (clamp01 ((p.time - x0) / w), p.value);

        out.emplace_back (1.0, exprValueAt (curve, type, x1));
        return out;
    }

    const double rate = fastestLfoRate (source.exprLfos, [type] (const ExprLfo& lfo) { return lfo.type == type; });
    // A quarter of the note without an LFO gives 24 + 8 = 32 steps before clamping; an LFO at rate
    // 20 raises that to 50 + 8 = 58.
    const double steps = std::max (std::floor (w * kExprSamplesPerNote), std::ceil (rate * w * kExprSamplesPerCycle))
                       + kExtraExprSamples;
    const int n = (int) std::clamp (steps, (double) kMinExprSamples, (double) kMaxExprSamples);
    out.reserve ((size_t) n + 1);

    for (int i = 0; i <= n; ++i)
    {
        const double f = (double) i / (double) n;
        out.emplace_back (f, exprValueAt (curve, type, x0 + f * w));
    }

    return out;
}

double ChopBaker::exprValueAt (const CurvePointList& curve, int type, double x) const noexcept
{
    // An LFO replaces the curve inside its span rather than adding to it, and the first match in
    // the list wins.
    for (const auto& lfo : source.exprLfos)
        if (lfo.type == type && lfo.startT <= x && x <= lfo.endT && ! lfo.generatedPoints.empty())
            return evalExpressionCurve (lfo.generatedPoints, x);

    return evalExpressionCurve (curve, x);
}

//==================================================================================================
Note ChopBaker::makePiece (double startFraction, double lengthFraction) const
{
    // Fields are copied one by one, so a new Note field that pieces should inherit needs a line
    // here. Curves, LFOs and the chop itself are left at their defaults; the callers fill in the
    // curves. A note at beat 4 lasting 2 beats, cut at 0.25 for 0.25, gives beat 4.5 and length
    // 0.5.
    Note piece;
    piece.noteNumber = source.noteNumber;
    piece.microPitch = source.microPitch;
    piece.velocity = source.velocity;
    piece.ghosted = source.ghosted;
    piece.hasCustomColours = source.hasCustomColours;
    piece.colourA = source.colourA;
    piece.colourB = source.colourB;
    piece.designDefault = source.designDefault;
    piece.exprColourMode = source.exprColourMode;
    piece.exprGradient = source.exprGradient;
    piece.gradientStops = source.gradientStops;
    piece.exprCcLane = source.exprCcLane;
    piece.hasPointColour = source.hasPointColour;
    piece.pointColour = source.pointColour;
    piece.lineWidth = source.lineWidth;
    piece.startBeat = source.startBeat + startFraction * source.lengthBeats;
    piece.lengthBeats = lengthFraction * source.lengthBeats;
    return piece;
}

void ChopBaker::fillSpanPitch (Note& piece, double x0, double x1) const
{
    piece.pitchPoints.clear();

    if (source.pitchPoints.empty() && source.pitchLfos.empty())
        return;

    // Two end points reproduce a straight span within the tolerance, which spares the piece dozens
    // of needless points.
    if (isCurveSpanLinear (source.pitchPoints, source.pitchLfos, x0, x1, kLinearTolerance))
    {
        piece.pitchPoints = { CurvePoint (0.0, source.pitchOffsetAtNormalised (x0)),
                              CurvePoint (1.0, source.pitchOffsetAtNormalised (x1)) };
        return;
    }

    // Even steps, and the curve's own points within the span: a corner between two steps would
    // otherwise be cut, and a slice joined back to its neighbours would sound it off.
    const int n = pitchCurveSampleCount (source, x1 - x0);
    std::vector<double> places;
    places.reserve ((size_t) n + 1 + source.pitchPoints.size());

    for (int i = 0; i <= n; ++i)
        places.push_back ((double) i / (double) n);

    for (const auto& point : source.pitchPoints)
        if (point.time > x0 && point.time < x1)
            places.push_back ((point.time - x0) / (x1 - x0));

    // The sort must come first: unique compares neighbours only, and its unsigned-looking test b -
    // a would treat any backward step as a duplicate.
    std::sort (places.begin(), places.end());
    places.erase (std::unique (places.begin(), places.end(), [] (double a, double b) { return b - a < 1.0e-9; }),
                  places.end());
    piece.pitchPoints.reserve (places.size());

    // Rounding in x0 + f * (x1 - x0) could land just past the note's end, so the place is clamped
    // before it is read.
    for (const double f : places)
        piece.pitchPoints.emplace_back (f, source.pitchOffsetAtNormalised (clamp01 (x0 + f * (x1 - x0))));
}

