#pragma once

#include "model/CcLane.h"
#include "model/Note.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The curves of the EXPRESSION panel's lanes as screen points, and the CC lane's visible points.
    Every curve is sampled once per two pixels (at least three samples), but only over the part
    that reaches the body plus a few pixels each side: a long note or a lane that runs far past
    the view at a deep zoom costs no more than one that fits, so a frame stays bounded by the body
    width. The painters stroke and fill what these return. */
namespace ExpressionLaneCurves
{
/** How far past each body edge a curve is still sampled, so its stroke runs cleanly out of view. */
constexpr float kEdgePixels = 4.0f;

/** A stretch of x to sample, in `intervals` equal steps (intervals + 1 samples). */
struct Span
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    int intervals = 0;

    bool isEmpty() const noexcept { return intervals <= 0; }
    float xAt (int i) const noexcept { return x0 + (x1 - x0) * static_cast<float> (i) / static_cast<float> (intervals); }
};

/** Steps for a width: one per two pixels, at least two (three samples). */
int intervalsForWidth (float width) noexcept;

/** The part of [x0, x1] that lies within [left - kEdgePixels, right + kEdgePixels], with its
    steps; empty when nothing of it does (or an end is not a number). */
Span visibleSpan (float x0, float x1, float left, float right) noexcept;

/** The curve a lane kind (1 pressure, 2 slide, 3 pan) shows; null for any other kind. */
const CurvePointList* curveOfKind (const Note& note, int kind) noexcept;
/** The expression LFO type (ExprLfo::kPressure, ...) of a lane kind. */
int exprLfoTypeOfKind (int kind) noexcept;
/** What sounds at a beat: the note's pressure, slide or pan there, its LFOs included. */
double soundingValueOfKind (const Note& note, int kind, double beat) noexcept;

/** The note's sounding curve of the kind over the body, as screen points, into `out` (emptied
    first). Empty for a note narrower than one pixel or out of view. */
void sampleNoteCurve (const Note& note, int kind, const RollGeometry& geometry, juce::Rectangle<float> body,
                      std::vector<juce::Point<float>>& out);

/** The note's own curve of the kind under one of its expression LFOs (what the LFO replaces), as
    screen points into `out` (emptied first). Empty when the LFO's span is under 2 px wide. */
void sampleNoteLfoBase (const Note& note, int kind, const ExprLfo& lfo, const RollGeometry& geometry,
                        juce::Rectangle<float> body, std::vector<juce::Point<float>>& out);

/** The lane's sounding curve between its first and last point, as screen points into `out`
    (emptied first). Empty for fewer than two points or a span out of view. */
void sampleCcLaneCurve (const CcLane& lane, const RollGeometry& geometry, juce::Rectangle<float> body,
                        std::vector<juce::Point<float>>& out);

/** The lane's own points under one of its LFOs, as screen points into `out` (emptied first). */
void sampleCcLfoBase (const CcLane& lane, const CurveLfo& lfo, const RollGeometry& geometry,
                      juce::Rectangle<float> body, std::vector<juce::Point<float>>& out);

/** Indices [first, end) of the points whose beats lie in a window; points sorted by time. */
struct PointWindow
{
    int first = 0;
    int end = 0;

    int count() const noexcept { return end - first; }
};

/** Found by binary search: the first point at or after fromBeat up to the first after toBeat. */
PointWindow pointWindow (const CurvePointList& points, double fromBeat, double toBeat) noexcept;

/** Every how many points of a window one is drawn: about one per four pixels of body width. */
int pointStride (int count, float bodyWidth) noexcept;

/** The window's points to draw: every stride-th from its first, and any other the predicate
    marks (pressed, selected or next to a drag), so what the user handles never vanishes. */
template <typename IsMarked>
std::vector<int> drawnPoints (PointWindow window, int stride, IsMarked&& isMarked)
{
    std::vector<int> indices;

    for (int k = window.first; k < window.end; ++k)
        if ((k - window.first) % stride == 0 || isMarked (k))
            indices.push_back (k);

    return indices;
}

/** The label of a pressed point: its value as a MIDI value 0..127. */
juce::String pointValueLabel (double value);

/** The start of a dashed line from `from` towards `to`, moved up to `limit` by whole dash
    periods, so a line that starts far out of view keeps its pattern but costs only its visible
    dashes. `from` itself when it already lies beyond `limit`. */
float dashStartNear (float from, float limit, float period) noexcept;
} // namespace ExpressionLaneCurves
