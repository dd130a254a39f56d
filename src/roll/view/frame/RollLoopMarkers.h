#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** The loop markers over the grid as a plain layout: what is dimmed, where the wrap-start and loop
    end markers stand and how strongly each is drawn. PianoRollEditor::paintLoopMarkers draws it. */
namespace RollLoopMarkers
{
/** The dimming outside the loop. */
inline const juce::Colour kOutsideLoop { 0x50000000 };
/** The outline of a ghosted end marker's pennant. */
inline const juce::Colour kGhostedOutline { 0x5964748B };

struct Inputs
{
    RollGeometry geometry;
    /** The loop end: the song end, or, while the marker is ghosted, the end it would have. */
    double endBeat = 16.0;
    double wrapStartBeat = 0.0;
    bool ghosted = true;
    bool manualEnd = false;
    bool startDragging = false;
    bool endDragging = false;
    bool endHover = false;
};

struct Marker
{
    bool shown = false;
    float x = 0.0f;
    /** The 1 px line's alpha over the accent colour. */
    float lineAlpha = 0.5f;
    /** The pennant's alpha factor. */
    float pennantAlpha = 1.0f;
    bool highlighted = false;
    /** The pennant's outline; a width of 0 draws none. */
    juce::Colour outlineColour;
    float outlineWidth = 0.0f;
};

struct Layout
{
    /** The grid band the dimming and lines cover: from the grid's top to its moving bottom. */
    float bandTop = 0.0f, bandBottom = 0.0f;
    /** Dimmed parts of the band; empty when nothing is dimmed there. */
    juce::Rectangle<float> dimmedAfterEnd, dimmedBeforeStart;
    Marker start, end;
};

Layout compute (const Inputs& in);

/** The top of the 14 px pennants, centred in the band above the grid and raised by 1. */
float pennantTop (float gridTop, float rulerHeight) noexcept;
} // namespace RollLoopMarkers
