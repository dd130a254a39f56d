#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the BRUSH card's parts lie: 236 x (89 + 75) pixels at 100 %, growing with the UI scale
    (never below 100 %), near the grid's top right, moved by the panel's drag offset and held
    inside the roll. The painter draws from it and the press code hit-tests the same rectangles. */
struct BrushPanelLayout
{
    juce::Rectangle<float> panel, titleStrip, titleRow, simplifyRow, track, sliderHit, detailRow, snapRow, checkBox;
    float separatorY = 0.0f;
    juce::Rectangle<float> hint1, hint2;

    /** uiScale as a factor; roll the roll's size, gridTop the top of the note grid. */
    static BrushPanelLayout make (float uiScale, juce::Rectangle<float> roll, float gridTop, juce::Point<float> offset) noexcept;
};

/** The Simplify value a pointer at x gives on the slider: its share of the way along, from 0.05 at
    the left end to 1 at the right, held at the ends. */
float brushSimplifyAt (juce::Rectangle<float> slider, float x) noexcept;

/** Where a Simplify value sits along the slider, 0..1. */
float brushSliderFraction (float simplify) noexcept;
