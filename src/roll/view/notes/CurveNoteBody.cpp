#include "roll/view/notes/CurveNoteBody.h"

#include "model/ClampToInt.h"
#include "model/Note.h"
#include "roll/view/notes/RibbonShaping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kSpanEpsilon = 1e-9;
constexpr double kMinSmoothableSpan = 4.0;      // px; a shorter curve is neither cut nor smoothed
constexpr double kCutWorthwhile = 0.98;         // cut only when it saves more than 2 % of the span
constexpr double kNoCycleWidth = 4e9;
constexpr double kLfoTopUnset = 1e8;
constexpr double kLfoTimeSlack = 1e-6;
constexpr float kMinBaseThickness = 1.5f;
constexpr float kWidthRange = 1.4f;             // the width source's full value draws 1.4 x the line width
constexpr float kThinnest = 0.02f;              // ...and its zero value 2 % of that
constexpr double kMaxColumnWidth = 2.0;
constexpr double kMinColumnWidth = 1.0;
constexpr double kSamplesPerCycleColumn = 6.0;  // columns per narrowest LFO cycle
constexpr double kOversampling = 16.0;
constexpr int kSampleBudget = 12000;
constexpr int kBudgetColumns = 1500;            // the budget is shared by at most this many columns
constexpr int kMaxSamplesPerColumn = 8;
constexpr int kExactPointsPerColumn = 3;
constexpr int kMaxReach = 64;
constexpr double kCapFraction = 0.22;
constexpr float kCapNarrowest = 0.45f;          // the ends narrow to 45 % along a quarter circle
constexpr float kCapHandle = 1.3333f;           // cubic control length of a round cap, per radius
constexpr double kMinDirection = 1e-6;

/** Segments of the centre line and of the ribbon's least sampling: finer on short curves. */
int centreSegmentsFor (double spanW) noexcept
{
    constexpr int most = std::numeric_limits<int>::max();

    if (spanW < 20.0)
        return std::max (4, clampToInt (spanW / 3.0, 0, most));

    if (spanW < 100.0)
        return clampToInt (spanW / 6.0, 0, most);

    return clampToInt (spanW * 0.25, 0, most);
}

juce::Point<float> normaliseDirection (juce::Point<float> d, juce::Point<float> fallback) noexcept
{
    const float length = d.getDistanceFromOrigin();
    return length < (float) kMinDirection ? fallback : d / length;
}

/** The whole curve, whatever part of it is sampled: its start and span in note time and where it
    lies in pixels. Columns and samples are laid along it, so a part is sampled exactly as the
    whole would be and two parts agree wherever they overlap. */
struct WholeCurve
{
    double t0 = 0.0, u = 0.0, x0 = 0.0, w = 0.0;

    /** The time and the x of a place on it, as a share of its span. */
    double timeAt (double share) const noexcept { return t0 + share * u; }
    double xAt (double share) const noexcept { return x0 + share * w; }
};

/** The run of a whole curve's equal steps (columns or samples) that covers the window: all of
    them when the curve is not cut, and never more than `most`. */
struct StepRun
{
    int first = 0, count = 0, total = 0;

    static StepRun covering (const CurveNoteBody::Window& window, double stepWidth, int total, int most) noexcept
    {
        if (! window.cut)
            return { 0, std::min (total, most), total };

        const int first = std::clamp ((int) std::floor (window.fromOffset / stepWidth), 0, total - 1);
        const int count = std::clamp ((int) std::ceil (window.toOffset / stepWidth) - first, 1, std::min (total - first, most));
        return { first, count, total };
    }

    /** Where the run starts and ends, as shares of the whole curve's span. */
    double startShare() const noexcept { return (double) first / total; }
    double endShare() const noexcept { return (double) (first + count) / total; }
};

/** Narrows the body's span to the run's part of the whole curve. */
void narrowToRun (CurveNoteBody& body, const WholeCurve& whole, const StepRun& run) noexcept
{
    body.t0 = whole.timeAt (run.startShare());
    body.u = whole.u * (run.endShare() - run.startShare());
    body.curveX0 = whole.xAt (run.startShare());
    body.spanW = whole.w * (run.endShare() - run.startShare());
}

/** The inputs every step of the build reads. */
struct CurveContext
{
    const Note& note;
    const NoteBodyGeometry& g;
    const WidthSource& source;

    double yAt (double t) const noexcept
    {
        return g.centreY - note.pitchOffsetAt (note.startBeat + note.lengthBeats * t) * g.rowH;
    }

    double beatAt (double t) const noexcept { return note.startBeat + note.lengthBeats * t; }

    /** The pen thickness at a beat: the width source's value, held to 0..1, across minT..maxT. */
    double thicknessAt (const CurveNoteBody& body, double beat) const noexcept
    {
        return body.minT + juce::jlimit (0.0, 1.0, source.valueAt (note, beat)) * (body.maxT - body.minT);
    }
};

int countCurvePoints (const Note& note) noexcept
{
    size_t total = note.pitchPoints.size();

    for (const auto& lfo : note.pitchLfos)
        total += lfo.generatedPoints.size();

    return (int) std::min (total, (size_t) std::numeric_limits<int>::max());
}

/** The width of the narrowest LFO cycle in pixels: the LFO's length on screen over its cycles.
    Its length is its share of the curve's span (t1 - t0) / u times spanW = w u, that is
    (t1 - t0) w, which needs no division by u (0 when the curve starts at the note's end). */
double narrowestCycleWidth (const Note& note, double w, double spanW, int totalPts) noexcept
{
    double narrowest = std::numeric_limits<double>::infinity();
    bool any = false;

    for (const auto& lfo : note.pitchLfos)
    {
        const double length = lfo.endT - lfo.startT;

        if (length > kSpanEpsilon && lfo.cycles > 0.0)
        {
            narrowest = std::min (narrowest, length * w / lfo.cycles);
            any = true;
        }
    }

    if (any)
        return narrowest;

    // Without LFOs a dense recorded curve wiggles about as fast as its points come.
    if (totalPts >= 2 && spanW > 0.0)
        return 4.0 * spanW / totalPts;

    return kNoCycleWidth;
}

void recordLfoTops (const CurveContext& c, const CurveNoteBody& body, NoteBodyScratch& scratch)
{
    const auto& lfos = c.note.pitchLfos;

    for (size_t i = 0; i < lfos.size(); ++i)
    {
        const auto& lfo = lfos[i];
        double top = std::numeric_limits<double>::infinity();

        for (const auto& p : lfo.generatedPoints)
        {
            if (p.time < lfo.startT - kLfoTimeSlack || p.time > lfo.endT + kLfoTimeSlack)
                continue;

            const double y = c.g.centreY - p.value * c.g.rowH;
            const double th = c.source.active ? c.thicknessAt (body, c.beatAt (p.time)) : body.baseT;
            top = std::min (top, y - th / 2.0);
        }

        if (top < kLfoTopUnset)
            scratch.storeLfoTop (c.note.id, (int) i, (float) top);
    }
}

//==============================================================================
void buildTube (const CurveContext& c, CurveNoteBody& body, const WholeCurve& whole,
                const CurveNoteBody::Window& window, bool maySmooth, int totalPts, NoteBodyScratch::Tube& s)
{
    auto& tube = body.tube;

    // 1. Columns: 2 px wide, narrower (down to 1 px) and oversampled when an LFO is fine.
    double columnStep = kMaxColumnWidth;
    double over = 1.0;

    if (maySmooth)
    {
        columnStep = std::clamp (body.minCycleW / kSamplesPerCycleColumn, kMinColumnWidth, kMaxColumnWidth);
        over = std::ceil (columnStep * kOversampling / std::max (body.minCycleW, 0.05));
    }

    // The whole curve's columns; a long note zoomed in samples only those of its visible part.
    const int wholeColumns = clampToInt (std::ceil (whole.w / columnStep), 2,
                                         window.cut ? std::numeric_limits<int>::max() / 16 : CurveNoteBody::kMaxColumns);
    const double colW = whole.w / wholeColumns;
    const auto run = StepRun::covering (window, colW, wholeColumns, CurveNoteBody::kMaxColumns);
    const int first = run.first, C = run.count;
    narrowToRun (body, whole, run);
    const double curveX0 = body.curveX0, spanW = body.spanW;

    // 2. Samples per column, within a budget for a note's worth of columns (the same for every
    //    part of one note).
    int perColumn = kSampleBudget / std::min (wholeColumns, kBudgetColumns);
    if (perColumn < 2)
        perColumn = 1;
    perColumn = std::min ({ perColumn, kMaxSamplesPerColumn, over < 1.0 ? 1 : clampToInt (over, 1, kMaxSamplesPerColumn) });

    const int sampleSteps = C * perColumn;
    const double wholeSteps = (double) wholeColumns * perColumn;
    const int firstStep = first * perColumn;
    NoteBodyScratch::grow (s.sampleY, (size_t) sampleSteps + 1);

    for (int j = 0; j <= sampleSteps; ++j)
        s.sampleY[(size_t) j] = (float) c.yAt (whole.timeAt ((firstStep + j) / wholeSteps));

    const auto sampleX = [&] (int j) { return (float) (whole.x0 + (firstStep + j) * colW / perColumn); };

    // 3. Each column's samples of smallest and largest y (top and bottom on screen), and its pen radius.
    for (auto* v : { &s.minY, &s.minX, &s.maxY, &s.maxX, &s.radius })
        NoteBodyScratch::grow (*v, (size_t) C);

    for (int i = 0; i < C; ++i)
    {
        int minIndex = i * perColumn, maxIndex = minIndex;

        for (int j = minIndex + 1; j <= i * perColumn + perColumn; ++j)
        {
            if (s.sampleY[(size_t) j] < s.sampleY[(size_t) minIndex])  minIndex = j;
            if (s.sampleY[(size_t) j] > s.sampleY[(size_t) maxIndex]) maxIndex = j;
        }

        s.minY[(size_t) i] = s.sampleY[(size_t) minIndex];
        s.minX[(size_t) i] = sampleX (minIndex);
        s.maxY[(size_t) i] = s.sampleY[(size_t) maxIndex];
        s.maxX[(size_t) i] = sampleX (maxIndex);
        s.radius[(size_t) i] = c.source.active
                                   ? (float) (c.thicknessAt (body, c.beatAt (whole.timeAt ((first + i + 0.5) / wholeColumns))) / 2.0)
                                   : body.baseT / 2.0f;
    }

    // 4. Exact points: a peak between two samples would be lost, so the curve's own points (thinned
    //    to about three per column) are folded in. A curve without span has nowhere to fold them
    //    (its position along the span would be 0 / 0).
    const int budgetColumns = std::min (wholeColumns, kBudgetColumns);
    tube.exactPointStride = totalPts > kExactPointsPerColumn * budgetColumns
                                ? totalPts / (kExactPointsPerColumn * budgetColumns) + 1 : 1;

    if (std::min (wholeSteps, (double) kSampleBudget) < totalPts && whole.u > 0.0)
    {
        int count = 0;
        const double partT0 = body.t0, partT1 = body.t0 + body.u;

        const auto fold = [&] (const CurvePointList& points)
        {
            for (const auto& p : points)
            {
                if (count++ % tube.exactPointStride != 0 || p.time < partT0 || p.time > partT1)
                    continue;

                const double tc = std::clamp (p.time, whole.t0, 1.0);
                const double f = (tc - whole.t0) / whole.u;
                const int col = clampToInt (wholeColumns * f, 0, wholeColumns - 1) - first;

                if (col < 0 || col >= C)
                    continue;

                const auto y = (float) c.yAt (tc);
                const auto x = (float) whole.xAt (f);

                if (y < s.minY[(size_t) col]) { s.minY[(size_t) col] = y; s.minX[(size_t) col] = x; }
                if (y > s.maxY[(size_t) col]) { s.maxY[(size_t) col] = y; s.maxX[(size_t) col] = x; }
                ++tube.exactPointsFolded;
            }
        };

        fold (c.note.pitchPoints);

        for (const auto& lfo : c.note.pitchLfos)
            fold (lfo.generatedPoints);
    }

    // 5. Reach of the widest pen, in columns.
    const auto radii = std::minmax_element (s.radius.begin(), s.radius.begin() + C);
    tube.minRadius = *radii.first;
    tube.maxRadius = *radii.second;
    tube.reach = colW <= 1e-6 ? 1 : clampToInt (std::ceil (tube.maxRadius / colW) + 1.0, 0, kMaxReach);

    // 6. Outline: at each point the extreme of every round pen in reach.
    const int P = C + 2;
    for (auto* v : { &s.outlineX, &s.outlineTop, &s.outlineBottom })
        NoteBodyScratch::grow (*v, (size_t) P);

    for (int i = 0; i < P; ++i)
    {
        const double X = i == 0 ? curveX0 : (i == P - 1 ? curveX0 + spanW : curveX0 + (i - 0.5) * colW);
        const int col = std::clamp (i - 1, 0, C - 1);
        double top = s.minY[(size_t) col] - s.radius[(size_t) col];
        double bottom = s.maxY[(size_t) col] + s.radius[(size_t) col];

        for (int j = std::max (0, col - tube.reach); j <= std::min (C - 1, col + tube.reach); ++j)
        {
            const double r2 = (double) s.radius[(size_t) j] * s.radius[(size_t) j];
            const double dTop = X - s.minX[(size_t) j];
            const double dBottom = X - s.maxX[(size_t) j];

            if (r2 > dTop * dTop)
                top = std::min (top, s.minY[(size_t) j] - std::sqrt (r2 - dTop * dTop));

            if (r2 > dBottom * dBottom)
                bottom = std::max (bottom, s.maxY[(size_t) j] + std::sqrt (r2 - dBottom * dBottom));
        }

        s.outlineX[(size_t) i] = (float) X;
        s.outlineTop[(size_t) i] = (float) top;
        s.outlineBottom[(size_t) i] = (float) bottom;
    }

    // 7. Rounded ends.
    tube.capLength = (float) std::max (std::min (whole.w * kCapFraction, (double) body.baseT / 2.0), 1.0);

    for (int i = 0; i < P; ++i)
    {
        const float X = s.outlineX[(size_t) i];
        const double dist = std::min ((double) s.outlineX[(size_t) P - 1] - X, X - curveX0);

        if (dist >= tube.capLength)
            continue;

        const double f = juce::jlimit (0.0, 1.0, dist / tube.capLength);
        const auto g = (float) ((1.0 - kCapNarrowest) * std::sqrt (1.0 - (1.0 - f) * (1.0 - f)) + kCapNarrowest);
        auto& top = s.outlineTop[(size_t) i];
        auto& bottom = s.outlineBottom[(size_t) i];
        const float mid = (top + bottom) / 2.0f;
        top = mid + g * (top - mid);
        bottom = mid + g * (bottom - mid);
    }

    // 8. The path: along the top, back along the bottom.
    body.path.preallocateSpace (3 * 2 * P + 4);
    body.path.startNewSubPath (s.outlineX[0], s.outlineTop[0]);

    for (int i = 1; i < P; ++i)
        body.path.lineTo (s.outlineX[(size_t) i], s.outlineTop[(size_t) i]);

    for (int i = P - 1; i >= 0; --i)
        body.path.lineTo (s.outlineX[(size_t) i], s.outlineBottom[(size_t) i]);

    body.path.closeSubPath();

    tube.columns = C;
    tube.samplesPerColumn = perColumn;
    tube.columnWidth = (float) colW;
    tube.outlinePoints = P;
    s.outlinePoints = P;
}

//==============================================================================
void buildRibbon (const CurveContext& c, CurveNoteBody& body, const WholeCurve& whole,
                  const CurveNoteBody::Window& window, NoteBodyScratch::Ribbon& s)
{
    auto& ribbon = body.ribbon;

    // 1. Samples: enough to follow the curve's rise and fall as well as its length.
    double vMin = 0.0, vMax = 0.0;
    const auto widen = [&] (const CurvePointList& points)
    {
        for (const auto& p : points)
        {
            vMin = std::min (vMin, p.value);
            vMax = std::max (vMax, p.value);
        }
    };

    widen (c.note.pitchPoints);
    for (const auto& lfo : c.note.pitchLfos)
        widen (lfo.generatedPoints);

    // Laid along the whole curve at one spacing; a long note zoomed in takes those of its part.
    const int most = window.cut ? std::numeric_limits<int>::max() / 16 : CurveNoteBody::kMaxRibbonSamples;
    const int wanted = clampToInt ((whole.w + std::abs (vMax - vMin) * c.g.rowH) / 3.0, 0, most);
    const int wholeSamples = std::max (1, std::min (std::max (body.centreSegments, wanted), most));
    const double sp = whole.w / wholeSamples;
    const auto run = StepRun::covering (window, sp, wholeSamples, CurveNoteBody::kMaxRibbonSamples);
    const int first = run.first, M = run.count;
    narrowToRun (body, whole, run);
    const auto count = (size_t) M + 1;

    for (auto* v : { &s.value, &s.smoothed })
        NoteBodyScratch::grow (*v, count);
    for (auto* v : { &s.centre, &s.sideA, &s.sideB })
        NoteBodyScratch::grow (*v, count);

    // 2. Centre points and raw width values.
    for (int i = 0; i <= M; ++i)
    {
        const double t = whole.timeAt ((double) (first + i) / wholeSamples);
        s.centre[(size_t) i] = { (float) (whole.x0 + (first + i) * sp), (float) c.yAt (t) };
        s.value[(size_t) i] = (float) c.source.valueAt (c.note, c.beatAt (t));
    }

    // 3. Smoothing over about 10 px (none for a curve without span).
    ribbon.smoothingRadius = smoothingRadiusForSpacing (sp);
    NoteBodyScratch::grow (s.weights, (size_t) (2 * ribbon.smoothingRadius + 1));
    smoothGaussian (s.value.data(), s.smoothed.data(), M + 1, ribbon.smoothingRadius, s.weights.data());

    // 4. Half widths over the whole row height (a ribbon is not a pitch step).
    const float lw = c.g.lineWidthFor (c.note);
    ribbon.maxWidth = lw * c.g.rowH * kWidthRange;
    ribbon.minWidth = ribbon.maxWidth * kThinnest;

    // 5. Offsets along the mitred normal, so the band keeps its width through turns.
    const auto p = [&s] (int i) { return s.centre[(size_t) i]; };
    const juce::Point<float> right (1.0f, 0.0f), left (-1.0f, 0.0f);

    for (int i = 0; i <= M; ++i)
    {
        const float h = (ribbon.minWidth + s.smoothed[(size_t) i] * (ribbon.maxWidth - ribbon.minWidth)) / 2.0f;
        const auto out = normaliseDirection (i < M ? p (i + 1) - p (i) : p (i) - p (i - 1), right);
        const auto in = i > 0 ? normaliseDirection (p (i) - p (i - 1), right) : out;
        const auto sum = in + out;
        const auto avg = sum.getDistanceFromOrigin() < (float) kMinDirection ? out : sum / sum.getDistanceFromOrigin();
        const juce::Point<float> normal (-avg.y, avg.x);
        const float dot = avg.getDotProduct (in);
        const float offset = dot > 0.5f ? h / dot : 2.0f * h;

        s.sideA[(size_t) i] = p (i) + normal * offset;
        s.sideB[(size_t) i] = p (i) - normal * offset;
    }

    // 6. The band: side A forward, a round cap, side B back, a round cap.
    // room for both sides' quadratic curves (5 coordinates each) and the two caps
    auto& path = body.path;
    path.preallocateSpace (10 * (int) count + 32);
    appendMidpointEdge (path, M + 1, [&s] (int i) { return s.sideA[(size_t) i]; }, EdgeStart::newSubPath);

    const auto e = normaliseDirection (p (M) - p (M - 1), right);
    const float kE = kCapHandle * s.sideA[(size_t) M].getDistanceFrom (p (M));
    path.cubicTo (s.sideA[(size_t) M] + e * kE, s.sideB[(size_t) M] + e * kE, s.sideB[(size_t) M]);

    appendMidpointEdge (path, M + 1, [&s, M] (int i) { return s.sideB[(size_t) (M - i)]; }, EdgeStart::atCurrentPoint);

    const auto back = normaliseDirection (p (0) - p (1), left);
    const float kS = kCapHandle * s.sideB[0].getDistanceFrom (p (0));
    path.cubicTo (s.sideB[0] + back * kS, s.sideA[0] + back * kS, s.sideA[0]);
    path.closeSubPath();

    // 7. The centre line, at the lighter sampling, over the same part.
    const int wholeSegments = std::max (1, body.centreSegments);
    const int firstSegment = (int) std::floor (run.startShare() * wholeSegments);
    const int lastSegment = std::min (wholeSegments, (int) std::ceil (run.endShare() * wholeSegments - 1e-9));
    const auto centreAt = [&] (int i) {
        const double share = (double) i / wholeSegments;
        return juce::Point<float> ((float) whole.xAt (share), (float) c.yAt (whole.timeAt (share)));
    };
    body.centreLine.preallocateSpace (3 * (lastSegment - firstSegment + 1) + 3);
    body.centreLine.startNewSubPath (centreAt (firstSegment));

    for (int i = firstSegment + 1; i <= lastSegment; ++i)
        body.centreLine.lineTo (centreAt (i));

    ribbon.samples = M;
    ribbon.spacing = sp;
}
} // namespace

//==============================================================================
CurveNoteBody buildCurveNoteBody (const Note& note, const NoteBodyGeometry& g, const WidthSource& source,
                                  NoteBodyScratch& scratch)
{
    CurveNoteBody body;
    buildCurveNoteBody (note, g, source, scratch, body);
    return body;
}

void buildCurveNoteBody (const Note& note, const NoteBodyGeometry& g, const WidthSource& source,
                         NoteBodyScratch& scratch, CurveNoteBody& body)
{
    // Everything starts afresh but the paths' storage, which the last note grew.
    auto path = std::move (body.path);
    auto centreLine = std::move (body.centreLine);
    body = {};
    body.path = std::move (path);
    body.centreLine = std::move (centreLine);
    body.path.clear();
    body.centreLine.clear();
    scratch.tube.outlinePoints = 0;

    if (note.pitchPoints.empty())
        return;

    const CurveContext c { note, g, source };

    body.t0 = note.pitchPoints.front().time;
    body.u = 1.0 - body.t0;
    body.curveX0 = g.x + body.t0 * g.w;
    // From the note's width alone: a scroll by whole pixels moves the note, and must not change
    // by a rounding how many columns it is sampled in.
    body.spanW = (double) g.w * body.u;

    const int totalPts = countCurvePoints (note);
    body.minCycleW = narrowestCycleWidth (note, g.w, body.spanW, totalPts);

    // The visible part: a long note zoomed in is sampled only over the grid and a margin, in the
    // whole curve's columns and samples (the builders narrow the span to the part).
    const WholeCurve whole { body.t0, body.u, body.curveX0, body.spanW };
    // The margin takes in a pen's reach and a cap, which change near a part's end.
    const auto window = CurveNoteBody::sampledWindow (g.x, g.w, body.t0, g.gridArea, CurveNoteBody::kGridMargin + g.rowH);

    body.centreSegments = centreSegmentsFor (whole.w);

    // Pen sizes.
    const float lw = g.lineWidthFor (note);
    body.rowT = std::min (g.rowH, g.stepHeight());
    body.baseT = std::max (lw * body.rowT, kMinBaseThickness);
    body.maxT = lw * body.rowT * kWidthRange;
    body.minT = body.maxT * kThinnest;

    const bool maySmooth = body.spanW >= kMinSmoothableSpan && body.u > kSpanEpsilon;
    const bool tube = ! source.active || (maySmooth && body.minCycleW < CurveNoteBody::kTubeCycleWidth);
    body.shape = tube ? CurveNoteBody::Shape::tube : CurveNoteBody::Shape::ribbon;

    recordLfoTops (c, body, scratch);

    if (tube)
        buildTube (c, body, whole, window, maySmooth, totalPts, scratch.tube);
    else
        buildRibbon (c, body, whole, window, scratch.ribbon);
}

CurveNoteBody::Window CurveNoteBody::sampledWindow (float noteX, float noteW, double firstTime,
                                                   juce::Rectangle<float> grid, float margin) noexcept
{
    const double start = noteX + firstTime * noteW;
    const double span = (double) noteW * (1.0 - firstTime);
    Window whole { start, start + span, false, 0.0, span };

    if (1.0 - firstTime <= kSpanEpsilon || span <= kMinSmoothableSpan)
        return whole;

    const double from = std::max (0.0, std::floor ((grid.getX() - margin - start) / kCutBlock) * kCutBlock);
    const double to = std::min (span, std::ceil ((grid.getRight() + margin - start) / kCutBlock) * kCutBlock);

    if (to > from && to - from < kCutWorthwhile * span)
        return { start + from, start + to, true, from, to };

    return whole;
}

std::array<EdgeBand, 4> tubeEdgeBands (float baseT) noexcept
{
    return { {
        { true, 0.45f, 0.42f * baseT },     // top highlight
        { false, 0.35f, 0.3f * baseT },     // bottom shade
        { true, 0.5f, 1.0f },               // top rim
        { false, 0.5f, 1.0f },              // bottom rim
    } };
}

juce::Path buildEdgeBandPath (const NoteBodyScratch& scratch, bool upper, float fraction, float cap)
{
    juce::Path band;
    buildEdgeBandPath (scratch, upper, fraction, cap, band);
    return band;
}

void buildEdgeBandPath (const NoteBodyScratch& scratch, bool upper, float fraction, float cap, juce::Path& band)
{
    const auto& s = scratch.tube;
    const int P = s.outlinePoints;
    band.clear();

    if (P < 2)
        return;

    const auto& edge = upper ? s.outlineTop : s.outlineBottom;
    band.preallocateSpace (3 * 2 * P + 4);
    band.startNewSubPath (s.outlineX[0], edge[0]);

    for (int i = 1; i < P; ++i)
        band.lineTo (s.outlineX[(size_t) i], edge[(size_t) i]);

    for (int i = P - 1; i >= 0; --i)
    {
        const auto k = (size_t) i;
        const float inset = std::min ((s.outlineBottom[k] - s.outlineTop[k]) * fraction, cap);
        band.lineTo (s.outlineX[k], upper ? s.outlineTop[k] + inset : s.outlineBottom[k] - inset);
    }

    band.closeSubPath();
}
