#pragma once

#include <juce_graphics/juce_graphics.h>

/** Rectangles of controls that the roll places by rule rather than storing from a painter: the
    hover and the presses test these, so both read one layout. s is the UI scale. */
namespace RollHoverLayout
{
/** The four lane buttons (0 Pitch, 1 X, 2 Y, 3 Z), 50s x 20s at the grid's top right corner, 2 px
    apart; both ends of each belong to the button. */
juce::Rectangle<float> laneButton (int width, int gridTop, float s, int index) noexcept;
/** The lane button whose rectangle (ends included) holds the point, or -1. */
int laneButtonAt (juce::Point<float> point, int width, int gridTop, float s) noexcept;

/** Whether the point lies on the header's tool button (ends included). */
bool isOnToolButton (juce::Rectangle<float> button, juce::Point<float> point) noexcept;

/** The Export panel's card, 460 x 430 centred in the roll, and its MIDI drag-out strip. */
juce::Rectangle<float> exportPanel (int width, int height) noexcept;
juce::Rectangle<float> exportDragStrip (int width, int height) noexcept;
} // namespace RollHoverLayout
