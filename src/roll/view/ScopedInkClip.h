#pragma once

#include <juce_graphics/juce_graphics.h>

/** Narrows the clip to the area one small shape inks, for the life of the object. The software
    renderer sizes the edge table of every path it fills to the clip's height, so filling a note's
    paths under a clip of the whole grid costs as much as filling the grid; under this clip each
    fill costs what the note covers. */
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
