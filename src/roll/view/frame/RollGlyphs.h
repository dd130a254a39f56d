#pragma once

#include <juce_graphics/juce_graphics.h>

/** The few symbols the roll's time marks and panels show ("◀", "▶", "↩", "★", "♫", "⚠"), drawn as
    shapes: the interface's typefaces have no glyphs for them. Each fills the middle of its box at the size of text of the
    given font height. */
namespace RollGlyphs
{
enum class Symbol
{
    leftArrow,
    rightArrow,
    returnArrow,
    star,
    beamedNotes,
    warning
};

void draw (juce::Graphics& g, Symbol symbol, juce::Rectangle<float> box, float fontHeight);
} // namespace RollGlyphs
