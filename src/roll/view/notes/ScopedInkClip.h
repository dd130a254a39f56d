#pragma once

#include <juce_graphics/juce_graphics.h>

/** Narrows the clip to the area one small shape inks, for the life of the object. The software
    renderer sizes the edge table of every path it fills to the whole clip, scanning each of its
    rows, so a note's thin edge band filled under a clip of the grid costs as much as filling the
    grid's height; under this clip each fill costs what the shape covers. */
class ScopedInkClip
{
public:
    ScopedInkClip (juce::Graphics& g, juce::Rectangle<float> area) : saved (g)
    {
        g.reduceClipRegion (area.getSmallestIntegerContainer());
    }

private:
    juce::Graphics::ScopedSaveState saved;
};

/** Fills a path with the current colour or gradient under a clip of its own bounds. */
inline void fillPathInk (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform = {})
{
    ScopedInkClip clip (g, path.getBoundsTransformed (transform).expanded (1.0f));
    g.fillPath (path, transform);
}

/** Strokes a path under a clip of its stroked bounds. */
inline void strokePathInk (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    ScopedInkClip clip (g, path.getBounds().expanded (stroke.getStrokeThickness() + 2.0f));
    g.strokePath (path, stroke);
}

/** Fills a rounded rectangle under a clip of its own bounds. */
inline void fillRoundedRectangleInk (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    ScopedInkClip clip (g, area.expanded (1.0f));
    g.fillRoundedRectangle (area, corner);
}
