#pragma once

#include "roll/view/notes/ExpressionGradient.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct Note;

/** A note's expression colouring (makeExpressionGradient) written into gradients kept from note to
    note. A gradient keeps its colours in a list of its own, so one made for every body drawn takes
    memory for every body; but a colouring's stops lie at fixed places (evenly across the note), so
    a kept gradient with as many stops is only recoloured and moved. Message thread only. */
class ExpressionGradientFill
{
public:
    /** The fill of the note over `area`, equal to makeExpressionGradient's. It stays valid until
        the next call with as many stops. */
    const juce::ColourGradient& of (const Note& note, juce::Rectangle<float> area,
                                    const std::vector<GradientPreset>& presets, const ExpressionSources& sources);

    /** Writes the fill into `gradient`: in place when it has the stops the fill needs, else
        anew. */
    static void write (const Note& note, juce::Rectangle<float> area, const std::vector<GradientPreset>& presets,
                       const ExpressionSources& sources, juce::ColourGradient& gradient);

    /** One stop about every this many pixels across the area, 8 to 128 intervals. */
    static constexpr float kPixelsPerStop = 6.0f;
    static constexpr int kMinIntervals = 8;
    static constexpr int kMaxIntervals = 128;

private:
    /** The kept gradients by their number of stops. */
    std::vector<juce::ColourGradient> byStops;

    /** How many stops the note's fill over `area` has. */
    static int stopsFor (const Note& note, juce::Rectangle<float> area) noexcept;
};
