#pragma once

#include "transforms/GradientPresets.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct Note;

/** The preset at `index` of the roll's list. An index out of range gives the first preset, and an
    empty list the "Fallback" preset (white to green), so a note saved with a preset this build does
    not have is still coloured. */
const GradientPreset& getGradientPreset (const std::vector<GradientPreset>& presets, int index);

/** How a note turns an expression value 0..1 into a colour: through its own gradient stops when it
    has any, else through the preset its exprGradient chooses. Refers to the stops it reads: keep the
    note and the preset list alive while it is used. */
class ExpressionGradientMap
{
public:
    ExpressionGradientMap (const Note& note, const std::vector<GradientPreset>& presets);

    /** The map's colour at a value (held to 0..1): interpolated linearly, channel by channel,
        between the stops on either side. */
    juce::Colour colourAt (double value) const noexcept;

    bool usesOwnStops() const noexcept { return ownStops; }

    /** Linear interpolation of each of alpha, red, green and blue (rounded). */
    static juce::Colour interpolate (juce::uint32 from, juce::uint32 to, double proportion) noexcept;

private:
    const std::vector<GradientStop>& stops;
    bool ownStops;

    /** For two stops or more and a value in 0..1. */
    juce::Colour ownColourAt (double value) const noexcept;
    juce::Colour presetColourAt (double value) const noexcept;
};
