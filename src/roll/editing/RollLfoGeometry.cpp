/*
 * Places a note's pitch LFO on screen, keeping no state: each result is worked out anew from the
 * arguments. NoteFrame turns note time and semitones into pixels, and the rest goes through it.
 * peakPosition feeds screenRange, whose y sets how far the bracket is lifted; envelopeY,
 * badgePosition and pointPosition add that same lift, so line, badge and points stay together.
 * Screen y grows downward, so the highest place is the smallest y and a lift is negative or zero.
 */
#include "roll/editing/RollLfoGeometry.h"

#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace RollLfoGeometry
{
namespace
{
/** Room kept between a peak pulled back into view and the keyboard. */
constexpr float kEdgeInset = 16.0f;
/** The peak sits this far above the wave's highest point. */
constexpr float kPeakLift = 18.0f;
/** The cycles handle's height above the bracket. */
constexpr float kHandleHeight = 30.0f;

double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

/** The raw bracket at a fraction of the span: the envelope (0..1, times the depth) on the curve. */
float rawBracketAt (const Note& note, const CurveLfo& lfo, const NoteFrame& frame, double f) noexcept
{
    // The envelope's own time axis is the fraction of the LFO's span, so f goes in directly, while
    // the pitch curve below needs note time.
    const double envelope = lfo.depthPoints.empty() ? 0.0 : clamp01 (evalPitchCurve (lfo.depthPoints, f));
    // Maps the fraction to note time: a span of 0.25 to 0.75 puts f = 0.5 at t = 0.5.
    const double t = lfo.startT + (lfo.endT - lfo.startT) * f;
    return frame.yAt (envelope * lfo.depth + evalPitchCurve (note.pitchPoints, t));
}

BracketSamples rawBracketSamples (const Note& note, const CurveLfo& lfo, const NoteFrame& frame) noexcept
{
    BracketSamples samples {};

    // The divisor is kBracketSamples - 1, so the last sample falls exactly on the span's end; the
    // two must change together.
    for (int k = 0; k < kBracketSamples; ++k)
        samples[(size_t) k] = rawBracketAt (note, lfo, frame, k / 48.0);

    return samples;
}

/** How far the bracket is moved up so that its highest sample reaches rangeY. */
float liftOf (const BracketSamples& raw, float rangeY) noexcept
{
    // With rangeY 100 and the highest sample at 130 the lift is -30. With that sample at 90 the
    // difference is +10 and the result 0: a bracket already above rangeY is never pulled down.
    return std::min (rangeY - *std::min_element (raw.begin(), raw.end()), 0.0f);
}

float bracketLift (const Note& note, const CurveLfo& lfo, const NoteFrame& frame, float rangeY) noexcept
{
    return liftOf (rawBracketSamples (note, lfo, frame), rangeY);
}
} // namespace

NoteFrame NoteFrame::of (const RollGeometry& geometry, const Note& note) noexcept
{
    NoteFrame frame;
    frame.noteX = geometry.beatToX (note.startBeat);
    frame.noteW = geometry.getPixelsPerBeat() * static_cast<float> (note.lengthBeats);
    frame.rowH = geometry.getRowHeight();
    // Half a row is added to get from the row's top edge to its centre, from which yAt measures
    // semitones.
    frame.centreY = geometry.pitchToYFractional (note.getExactPitch()) + frame.rowH * 0.5f;
    return frame;
}

bool isValidLfo (const Note& note, int lfoIndex) noexcept
{
    return lfoIndex >= 0 && lfoIndex < static_cast<int> (note.pitchLfos.size());
}

std::optional<Peak> peakPosition (const Inputs& in, const Note& note, int lfoIndex)
{
    if (! isValidLfo (note, lfoIndex))
        return std::nullopt;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];

    if (lfo.generatedPoints.empty())
        return std::nullopt;

    const auto frame = NoteFrame::of (in.geometry, note);
    // The smallest y is the highest point; among equals the earliest one wins.
    const auto highest = std::min_element (lfo.generatedPoints.begin(), lfo.generatedPoints.end(),
                                           [&frame] (const CurvePoint& a, const CurvePoint& b)
                                           { return frame.yAt (a.value) < frame.yAt (b.value); });

    // The generated values already count from the note's centre, so no pitch curve is added here,
    // unlike for the bracket.
    Peak peak { frame.xAt (highest->time), frame.yAt (highest->value) - kPeakLift, highest->time };

    // A wave whose peak scrolled off the left edge keeps its handle in view while the LFO does.
    const float inset = in.geometry.keyboardWidth + kEdgeInset;

    // With a keyboard 80 px wide the inset is 96: a peak at x = 40 moves to 96 if the LFO ends
    // beyond 104. Only x changes; y and time still describe the true peak.
    if (peak.x < inset && frame.xAt (lfo.endT) > inset + 8.0f)
        peak.x = inset;

    return peak;
}

std::optional<ScreenRange> screenRange (const Inputs& in, const Note& note, int lfoIndex)
{
    // The peak is needed even when the cache knows the top: an LFO without generated points has no
    // range, whatever the cache holds.
    const auto peak = peakPosition (in, note, lfoIndex);

    if (! peak)
        return std::nullopt;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto frame = NoteFrame::of (in.geometry, note);
    ScreenRange range { frame.xAt (lfo.startT), frame.xAt (lfo.endT), 0.0f };

    if (in.lfoTopCache != nullptr)
    {
        if (const auto found = in.lfoTopCache->find ({ note.id, lfoIndex }); found != in.lfoTopCache->end())
        {
            range.y = found->second;
            return range;
        }
    }

    // A negative line width means the note has none of its own.
    const float lineWidth = note.lineWidth >= 0.0f ? note.lineWidth : in.noteWidthFactor;
    // At a row height of 20 and a width of 0.35 this is 3.5 px above the peak, which itself
    // already lies above the wave.
    range.y = peak->y - frame.rowH * lineWidth * 0.5f;
    return range;
}

bool isHandleVisible (const Note& note, int lfoIndex, std::pair<int, int> active, std::pair<int, int> dragged,
                      const std::set<std::pair<int, int>>& selectedSegments)
{
    const std::pair<int, int> key { note.id, lfoIndex };

    // Tested before the keys, so an active or dragged key whose LFO is gone shows nothing.
    if (! isValidLfo (note, lfoIndex))
        return false;

    if (key == active || key == dragged)
        return true;

    if (selectedSegments.empty())
        return false;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const int pointCount = static_cast<int> (note.pitchPoints.size());

    // The set is sorted by note id first, so the walk starts at this note's first segment and
    // stops at the next note.
    for (auto it = selectedSegments.lower_bound ({ note.id, std::numeric_limits<int>::min() });
         it != selectedSegments.end() && it->first == note.id; ++it)
    {
        const int k = it->second;

        if (lfo.startAnchor >= 0 && lfo.startAnchor < lfo.endAnchor)
        {
            // Anchors 2 and 5 cover segments 2, 3 and 4; segment 5 begins at the end anchor and
            // lies outside.
            if (k >= lfo.startAnchor && k < lfo.endAnchor)
                return true;

            continue;
        }

        // A segment runs from point k to point k + 1; a note needs two points to have one.
        if (k < 0 || k + 1 >= pointCount)
            continue;

        const double a = note.pitchPoints[(size_t) k].time;
        const double b = note.pitchPoints[(size_t) k + 1].time;

        // The tolerance keeps a segment that merely touches the span out: one from 0.5 to 0.75
        // does not overlap an LFO ending at 0.5.
        if (b > lfo.startT + 1e-9 && a < lfo.endT - 1e-9)
            return true;
    }

    return false;
}

BracketSamples bracketSamples (const Note& note, const CurveLfo& lfo, const NoteFrame& frame, float rangeY)
{
    auto samples = rawBracketSamples (note, lfo, frame);
    // Measured once, before any sample moves, so the whole bracket shifts without changing shape.
    const float lift = liftOf (samples, rangeY);

    for (auto& y : samples)
        y += lift;

    return samples;
}

float envelopeY (const Inputs& in, const Note& note, int lfoIndex, float x)
{
    const auto range = screenRange (in, note, lfoIndex);

    if (! range)
        return 0.0f;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];

    // Also keeps the division below from a zero or reversed span.
    if (lfo.depthPoints.empty() || range->x1 <= range->x0 + 0.001f)
        return range->y;

    const auto frame = NoteFrame::of (in.geometry, note);
    const double f = clamp01 ((x - range->x0) / (range->x1 - range->x0));
    // The lift comes from the whole bracket's samples, not from this x, or the line would part
    // from the drawn bracket.
    return rawBracketAt (note, lfo, frame, f) + bracketLift (note, lfo, frame, range->y);
}

std::optional<BadgePosition> badgePosition (const Inputs& in, const Note& note, int lfoIndex)
{
    const auto range = screenRange (in, note, lfoIndex);
    const float left = in.geometry.keyboardWidth + kEdgeInset;
    const float right = in.geometry.width - kEdgeInset;

    // A span begun left of the keys keeps its badge while it still reaches into the grid.
    if (! range || range->x1 < left || range->x0 > right)
        return std::nullopt;

    BadgePosition badge;
    // The inner max keeps the clamp's bounds in order when the grid is narrower than both insets.
    badge.x = std::clamp ((range->x0 + range->x1) * 0.5f, left, std::max (left, right));
    badge.yBottom = envelopeY (in, note, lfoIndex, badge.x);
    badge.yTop = badge.yBottom - kHandleHeight;

    // An open speed editor above the LFO pushes the handle's top below its panel.
    const auto& editor = in.lfoSpeedEditorBounds;

    if (editor.getWidth() > 0.0f && editor.getHeight() > 0.0f && editor.getBottom() + 4.0f > badge.yTop)
    {
        // With the panel's bottom at 200 and a badge from 190 to 220, the top becomes 204 and the
        // bottom 230. The top goes no lower than 8 px above the bracket, and the badge keeps at
        // least 26 px of height.
        badge.yTop = std::min (editor.getBottom() + 4.0f, badge.yBottom - 8.0f);
        badge.yBottom = std::max (badge.yTop + 26.0f, badge.yBottom);
    }

    return badge;
}

std::optional<juce::Point<float>> pointPosition (const Inputs& in, const Note& note, int lfoIndex, int pointIndex)
{
    if (! isValidLfo (note, lfoIndex))
        return std::nullopt;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];

    if (pointIndex < 0 || pointIndex >= static_cast<int> (lfo.depthPoints.size()))
        return std::nullopt;

    const auto& point = lfo.depthPoints[(size_t) pointIndex];
    const auto frame = NoteFrame::of (in.geometry, note);
    const double t = lfo.startT + (lfo.endT - lfo.startT) * clamp01 (point.time);
    float y = frame.yAt (clamp01 (point.value) * lfo.depth + evalPitchCurve (note.pitchPoints, t));

    // Lifted like the bracket, so the point sits on it.
    if (const auto range = screenRange (in, note, lfoIndex))
        y += bracketLift (note, lfo, frame, range->y);

    return juce::Point<float> (frame.xAt (t), y);
}

float spanPixels (const RollGeometry& geometry, const Note& note, const CurveLfo& lfo) noexcept
{
    return geometry.getPixelsPerBeat() * static_cast<float> (note.lengthBeats * (lfo.endT - lfo.startT));
}

std::optional<PointHandles> pointHandles (const Inputs& in, const Note& note, int lfoIndex, int pointIndex)
{
    const auto position = pointPosition (in, note, lfoIndex, pointIndex);

    if (! position)
        return std::nullopt;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto& point = lfo.depthPoints[(size_t) pointIndex];
    const float span = spanPixels (in.geometry, note, lfo);
    const float depthPixels = in.geometry.getRowHeight() * static_cast<float> (lfo.depth);
    // Offsets start from the point's final position, so the pitch curve and lift are already in
    // it. With a span of 80 px and a depth of 40 px, (0.25, 0.5) ends 20 px right and 20 px up.
    const auto end = [&] (double dx, double dy)
    {
        return juce::Point<float> (position->x + span * static_cast<float> (dx), position->y - depthPixels * static_cast<float> (dy));
    };

    return PointHandles { *position, end (point.handleInX, point.handleInY), end (point.handleOutX, point.handleOutY) };
}
} // namespace RollLfoGeometry
