#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The grids behind the EXPRESSION panel's curve lanes: the value lines and their labels, and the
    vertical beat lines, whose step follows the zoom (quarter beats when there is room, whole bars
    when there is little). */
namespace ExpressionLaneGrid
{
/** Percent between value lines: 5 from a body 300 px high, 10 from 180 px, else 25. */
int valueLineStep (float bodyHeight) noexcept;
/** Percent between value labels: 10 while the lines are 10 % apart or closer, else 25. */
int valueLabelStep (int lineStep) noexcept;

/** Beats between beat-grid lines at a zoom: a quarter beat from 120 px per beat, a half from 60,
    a beat from 20, else a bar; in a triplet grid a quarter becomes a third, a half two thirds,
    anything longer one beat. */
double beatLineStep (float pixelsPerBeat, bool triplet, double beatsPerBar) noexcept;

enum class LineKind
{
    bar,
    beat,
    between
};

struct BeatLine
{
    float x = 0.0f;
    LineKind kind = LineKind::between;
};

/** The beat-grid lines across the body, left to right: none before beat 0 or outside the body. */
std::vector<BeatLine> beatLines (const RollGeometry& geometry, juce::Rectangle<float> body, bool triplet,
                                 int timeSigNumerator, int timeSigDenominator);
} // namespace ExpressionLaneGrid
