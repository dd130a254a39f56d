#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** How one segmented strip of the generator dialogs looks beyond its segments. */
struct SegmentStripStyle
{
    juce::Colour accent;
    /** The shadow under the whole strip and how far below the strip it lies (pixels). */
    juce::Colour shadow { 0x40000000 };
    float shadowDrop = 2.0f;
    /** The outline's width and the labels' shadow offset (pixels). */
    float outlineWidth = 0.8f;
    float labelShadowDrop = 1.0f;
    float corner = 3.0f;
    float fontSize = 14.0f;
    /** The chosen label in the semi-bold face, the others in the medium face; or semi-bold for all. */
    bool semiBoldOnlyWhenChosen = true;
};

/** Paints adjacent segments as one strip: rounded only at its outer ends, the chosen one (any
    index out of range: none) filled with the accent darkened to 90.9 % at the top and 71.4 % at
    the bottom, a white highlight along its top and a darker accent outline; the others dark with a
    slate outline; a black divider between neighbours; each label over a dark shadow, white when
    chosen, slate otherwise. */
void paintSegmentStrip (juce::Graphics& g, const std::vector<juce::Rectangle<int>>& segments,
                        const juce::StringArray& labels, int chosen, const SegmentStripStyle& style);
