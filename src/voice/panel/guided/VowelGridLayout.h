#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** Where the guided VOWELS step's grid puts its parts: five columns (OO, OH, AH, EH, EE), each
    with a low and a high circle, a rule with end ticks under them, the vowel's name and its
    example word. Plain geometry for the painter and the mouse; no Graphics. */
namespace vowelgrid
{
inline constexpr int kVowels = 5, kCells = 10;
/** Nominal sizes, times the panel scale: the circle row, the circle, the gap under the circles
    and the name row. */
inline constexpr int kRowHeight = 24, kDiameter = 15, kGap = 6, kNameHeight = 13;
/** A column's inner width is its width less this. */
inline constexpr int kColumnInset = 8;
/** A click, or a hover, this far outside a circle (times the panel scale) still takes it: the
    circles are small targets. */
inline constexpr int kHitGrow = 4;

struct Column
{
    /** The circles' centre line and the inner left edge and width. */
    float centreX = 0.0f, left = 0.0f, innerWidth = 0.0f;
    /** The rule's y (the middle of the gap) and the name row and hint area under it. */
    float ruleY = 0.0f;
    juce::Rectangle<float> nameRow, hintArea;
};

struct Geometry
{
    /** The circles, index 2 x vowel + register (0 low "L", 1 high "H"), to the nearest pixel. */
    std::array<juce::Rectangle<int>, kCells> cells {};
    std::array<Column, kVowels> columns {};
    int diameter = 0;
    float letterSize = 0.0f;
    /** The gap under the circles and the name row's height (0 when the grid has no room left). */
    int gap = 0, nameHeight = 0;
};

/** The grid's geometry at panel scale s; nothing (no value) when grid is empty. */
std::optional<Geometry> layout (juce::Rectangle<int> grid, float scale);

/** The cell whose circle, grown by grow on every side, holds p; -1 for none. Empty cells never
    take the mouse. */
int cellAt (const std::array<juce::Rectangle<int>, kCells>& cells, juce::Point<int> p, int grow) noexcept;
} // namespace vowelgrid
