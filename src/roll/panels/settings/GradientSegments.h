#pragma once

#include <juce_graphics/juce_graphics.h>

/** The raised segments of the help overlay's tabs and strip and of User Preferences' choices: the
    selected one filled with the accent darkening downwards, the others near black, each outlined. */
namespace GradientSegments
{
/** One segment's outline: the first has a rounded top-left corner and a cut bottom-left one, the
    last a cut top-right corner and a rounded bottom-right one; the others are plain rectangles. */
juce::Path makeSegmentPath (juce::Rectangle<float> area, float radius, float cut, bool first, bool last);

/** A segment of a row whose outer corners are rounded (the first's left, the last's right). */
juce::Path roundedEndsPath (juce::Rectangle<float> area, float radius, bool first, bool last);

/** Fills and strokes the segment's shape; with topHighlight a thin light line runs along its top. */
void paint (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, bool selected, juce::Colour accent,
            bool topHighlight);

/** The black line at half alpha between neighbours, 2 px short of the top and bottom. */
void paintDivider (juce::Graphics& g, juce::Rectangle<float> right);

/** The label colour of a segment. */
inline juce::Colour labelColour (bool selected) { return selected ? juce::Colours::white : juce::Colour (0xFF94A3B8); }
} // namespace GradientSegments
