#pragma once

#include "roll/view/RollGeometry.h"

#include <optional>
#include <utility>
#include <vector>

/** The EXPRESSION panel ruler's marks: bar lines and beat ticks over the timeline with the bars'
    numbers, and where a range or a paste cursor set in it stands, in screen x. Ranges and cursors
    inside a note are fractions of its length; those of a CC lane are beats.
    PianoRollEditor::paintExpressionRuler draws them. */
namespace ExpressionPanelRuler
{
struct Tick
{
    float x = 0.0f;
    /** The first tick of a bar is its bar line; the others are beat ticks. */
    bool barLine = false;
    /** The bar the tick belongs to, from 0. */
    int bar = 0;
};

/** Every bar line and beat tick of the timeline (bars of numerator beats of 4 / denominator
    quarters) that lies within [left, right] of the screen. */
std::vector<Tick> ticks (const RollGeometry& geometry, double timelineLengthBeats, int timeSigNumerator,
                         int timeSigDenominator, float left, float right);

/** Bars are numbered only while a bar leaves room for a number ("0000" wide) and a margin. */
bool showsBarNumbers (double barLengthBeats, float pixelsPerBeat, float numberWidth, float uiScale) noexcept;

/** The part of a span between two x positions (in either order) that lies within [left, right];
    nothing when it lies wholly outside. */
std::optional<std::pair<float, float>> clippedSpan (float a, float b, float left, float right) noexcept;

/** The x at a fraction of a note that spans x0..x1 on screen. */
float xAtFraction (float x0, float x1, double fraction) noexcept;
} // namespace ExpressionPanelRuler
