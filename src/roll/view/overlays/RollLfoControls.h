#pragma once

#include "model/Note.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

/** The numbers of the pitch LFO editing controls and of the offer badge, as plain functions: the
    curve overlay layer draws what these return and stores the rectangles for the mouse code. */
namespace RollLfoControls
{
//==================================================================================================
// Speed-envelope editor

/** The editor's panel above the LFO's band: the LFO's width, 44 px high, its bottom 4 px above
    panelTop, never above the grid top + 2. */
juce::Rectangle<float> speedEditorPanel (float xLeft, float width, float panelTop, float gridTop) noexcept;

/** Where the editor marks the end of each whole cycle, as fractions 0..1 of its width: the speed
    envelope (1 when empty, else clamped to 0.01..4 so a stalled stretch still moves on) integrated
    over 96 steps. At most floor(cycles) ticks and never more than 512. */
std::vector<float> cycleTickFractions (double cycles, const CurvePointList& speedPoints);

/** The speed envelope at u (0..1) as the editor draws it: 1 when empty, else clamped to 0..1. */
double speedEnvelopeAt (const CurvePointList& speedPoints, double u) noexcept;

//==================================================================================================
// Shape and flip buttons

struct ShapeButtons
{
    juce::Rectangle<float> shape;
    /** Empty when it would reach within 2 px of the roll's right edge. */
    juce::Rectangle<float> flip;
};

/** The shape button (as wide as the LFO up to 56 px, 20 high) 6 px above the anchor, lifted to end
    4 px above the bracket at rangeY when it would reach it, kept 4 px inside the grid's sides and
    never above the grid top + 2; the 20 x 20 flip button 4 px right of it. None when it would lie
    off the grid or the LFO has no width. */
std::optional<ShapeButtons> layoutShapeButtons (juce::Point<float> anchor, float lfoWidth,
                                                std::optional<float> rangeY, const RollGeometry& geometry) noexcept;

constexpr int kShapeSamples = 41;

/** The shape's wave across the button: one sine period without shape points; each point's height
    above the button's bottom, 3 px in, scaled so the wave's extent fills 14 px (a flat shape lies
    on the bottom). */
std::array<juce::Point<float>, kShapeSamples> shapeWave (const CurvePointList& shapePoints,
                                                        juce::Rectangle<float> button);

//==================================================================================================
// Labels

/** "±" and the largest depth the envelope reaches with two decimals: "±0.50 st". */
juce::String depthLabelText (const CurveLfo& lfo);

/** A dragged depth point's value times the LFO's depth: "0.75 st". */
juce::String depthPointLabelText (const CurveLfo& lfo, int pointIndex);

/** The cycle count with one decimal: "2.5 cyc". */
juce::String cyclesLabelText (const CurveLfo& lfo);

/** A readout beside an LFO control: a dark rounded box, and its text left-aligned in textArea. */
void drawReadout (juce::Graphics& g, juce::Rectangle<float> box, float corner, const juce::String& text,
                  juce::Rectangle<int> textArea, juce::Colour textColour, const juce::Font& font);

/** A label's x: at x, kept within the roll (at least the keyboard's edge, at most width - label
    width). */
float keepLabelInRoll (float x, float labelWidth, const RollGeometry& geometry) noexcept;

//==================================================================================================
// Offer badge

/** An offer badge over a stretch of a note's curve: its ends L and R and the y of its bracket. */
struct OfferBadge
{
    float left = 0.0f;
    float right = 0.0f;
    float y = 0.0f;
};

/** Places the badge for points fromPoint..toPoint (an index outside the points stands for the
    note's start or end). None when the stretch is empty, overlaps a pitch LFO (touching is fine),
    is narrower than 14 px, or the badge would float above the grid or off its sides. */
std::optional<OfferBadge> placeOfferBadge (const RollGeometry& geometry, const Note& note, int fromPoint, int toPoint,
                                           float noteWidthFactor);

/** How far the badge floats above the stretch's highest point for a line width and row height. */
float offerBadgeLift (float lineWidth, float rowHeight) noexcept;
} // namespace RollLfoControls
