#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A row of segments side by side, as the settings cards draw their choices and switches: a segment
    that is on is filled and outlined in the accent with an accent bar near its bottom, one that is
    off has the dark gradient and a grey outline; only the row's outer corners are rounded, and a
    thin black line divides neighbours. */
namespace SegmentedChoice
{
struct Segment
{
    juce::Rectangle<float> area;
    juce::String label;
    bool on = false;
};

struct Colours
{
    juce::Colour onLabel { juce::Colours::white };
    juce::Colour offLabel { 0xFF94A3B8 };
};

void paint (juce::Graphics& g, const std::vector<Segment>& row, float s, juce::Colour accent, Colours colours = {});
} // namespace SegmentedChoice
