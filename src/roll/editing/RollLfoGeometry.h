#pragma once

#include "model/Note.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

/** Where a note's pitch LFO sits on screen: the peak of its wave, its range bracket above the
    wave, the cycles handle on the bracket and the depth-envelope points on it. The curve overlay
    layer draws from these and the mouse code hit-tests with the same numbers, so both agree to
    the pixel. Plain functions of the view, the note and the little state they read. */
namespace RollLfoGeometry
{
/** (note id, LFO index) -> top edge of the LFO's drawn wave or band, in pixels. */
using LfoTopCache = std::map<std::pair<int, int>, float>;

/** What the functions read besides the note. */
struct Inputs
{
    RollGeometry geometry;
    /** Line width of notes without their own, as a fraction of the row height. */
    float noteWidthFactor = 0.35f;
    /** Tops of the waves as painted this frame; null or without the entry: estimated. */
    const LfoTopCache* lfoTopCache = nullptr;
    /** The open speed-envelope editor's panel, empty while none is drawn. */
    juce::Rectangle<float> lfoSpeedEditorBounds;
};

/** A note's place on screen: noteX, noteW, the row height and the centre y of its row (its exact
    pitch, micro-pitch included). */
struct NoteFrame
{
    float noteX = 0.0f;
    float noteW = 0.0f;
    float rowH = 0.0f;
    float centreY = 0.0f;

    static NoteFrame of (const RollGeometry& geometry, const Note& note) noexcept;

    float xAt (double noteTime) const noexcept { return noteX + noteW * static_cast<float> (noteTime); }
    float yAt (double semitones) const noexcept { return centreY - rowH * static_cast<float> (semitones); }
};

struct Peak
{
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
};

struct ScreenRange
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
};

struct BadgePosition
{
    float x = 0.0f;
    float yTop = 0.0f;
    float yBottom = 0.0f;
};

/** Samples of the bracket across the LFO's span (k / 48 of it). */
constexpr int kBracketSamples = 49;
using BracketSamples = std::array<float, kBracketSamples>;

bool isValidLfo (const Note& note, int lfoIndex) noexcept;

/** 18 px above the highest generated point of the wave, with its note time; none for an invalid
    index or an LFO that was never rendered. A peak scrolled off the left edge is pulled back to
    16 px inside the grid while the LFO still reaches 8 px past that. */
std::optional<Peak> peakPosition (const Inputs& in, const Note& note, int lfoIndex);

/** The LFO's horizontal span and the y of its range bracket: the painted top of its wave when
    known, else half a line width above the peak. None when there is no peak. */
std::optional<ScreenRange> screenRange (const Inputs& in, const Note& note, int lfoIndex);

/** An LFO's handles answer (and its bracket shows) while it is the active LFO or the one being
    dragged, or while a selected segment of its note lies in its span: between its anchor points
    when both are set in order, else overlapping its times. */
bool isHandleVisible (const Note& note, int lfoIndex, std::pair<int, int> active, std::pair<int, int> dragged,
                      const std::set<std::pair<int, int>>& selectedSegments);

/** The depth envelope laid on the pitch curve across the span, each sample moved up by the same
    amount so that the highest lies at rangeY or above. An empty envelope counts as depth 0. */
BracketSamples bracketSamples (const Note& note, const CurveLfo& lfo, const NoteFrame& frame, float rangeY);

/** The depth-envelope line's y at x (the bracket): 0 without a screen range; the range's y for a
    flat (empty) envelope or a span under 0.001 px; else the envelope curve at x, lifted like
    bracketSamples. */
float envelopeY (const Inputs& in, const Note& note, int lfoIndex, float x);

/** The speed badge (cycles handle) on the bracket: centred over the span, kept 16 px inside the
    grid's edges, 30 px tall, moved below an open speed editor. It shows while any part of the
    span lies 16 px inside the grid: none once the span ends left of that or starts right of it. */
std::optional<BadgePosition> badgePosition (const Inputs& in, const Note& note, int lfoIndex);

/** A depth-envelope point on the bracket. None for an invalid LFO or point index. */
std::optional<juce::Point<float>> pointPosition (const Inputs& in, const Note& note, int lfoIndex, int pointIndex);

/** The LFO's span in pixels: the unit of its depth points' handle x offsets. */
float spanPixels (const RollGeometry& geometry, const Note& note, const CurveLfo& lfo) noexcept;

/** A depth-envelope point and the ends of its two Bezier handles: x offsets are fractions of the
    span, y offsets fractions of the depth. */
struct PointHandles
{
    juce::Point<float> point, in, out;
};

/** None for an invalid LFO or point index. */
std::optional<PointHandles> pointHandles (const Inputs& in, const Note& note, int lfoIndex, int pointIndex);
} // namespace RollLfoGeometry
