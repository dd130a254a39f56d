/*
 * Samples a note's colouring at evenly spaced beats and writes the colours into a horizontal
 * gradient. The stop count is settled first from the mode and the width, and it decides both which
 * kept gradient is used and whether that gradient can be recoloured in place or must be rebuilt.
 * Both routes have to give the same stops, colours and end points, so a change to one belongs in
 * the other as well.
 */
#include "roll/view/notes/ExpressionGradientFill.h"

#include "model/ClampToInt.h"
#include "model/Note.h"
#include "roll/view/notes/ExpressionGradientMap.h"

#include <algorithm>

namespace
{
constexpr double kVelocityFullScale = 127.0;

bool colouredByVelocity (int mode) noexcept
{
    return mode == ExpressionColourMode::kVelocity || mode == ExpressionColourMode::kReleaseVelocity;
}
} // namespace

int ExpressionGradientFill::stopsFor (const Note& note, juce::Rectangle<float> area) noexcept
{
    if (colouredByVelocity (note.exprColourMode))
        return 2;

    // The inner clamp bounds the quotient while it becomes an int, and the outer one raises narrow
    // notes to the minimum. An area 300 px wide gives 50 intervals and 51 stops; one 30 px wide
    // gives 5, raised to 8, so 9 stops.
    return std::clamp (clampToInt (area.getWidth() / kPixelsPerStop, 0, kMaxIntervals), kMinIntervals, kMaxIntervals) + 1;
}

void ExpressionGradientFill::write (const Note& note, juce::Rectangle<float> area,
                                    const std::vector<GradientPreset>& presets, const ExpressionSources& sources,
                                    juce::ColourGradient& gradient)
{
    const ExpressionGradientMap map (note, presets);
    const float cy = area.getCentreY();
    const int mode = note.exprColourMode;
    const int stops = stopsFor (note, area);
    // Stops are only ever added at the places a fill of this many stops has, so a gradient with
    // as many has them all where they belong.
    const bool inPlace = gradient.getNumColours() == stops && ! gradient.isRadial;

    // Velocity gives one colour, over a sliver so the gradient has a direction.
    if (colouredByVelocity (mode))
    {
        // A velocity of 127 maps to 1.0 and 64 to about 0.504; the divisor is a double, so the
        // division keeps its fraction.
        const int velocity = mode == ExpressionColourMode::kVelocity ? note.velocity : note.releaseVelocity;
        const auto colour = map.colourAt (juce::jlimit (0.0, 1.0, velocity / kVelocityFullScale));
        const float mid = area.getCentreX();

        if (! inPlace)
        {
            gradient = juce::ColourGradient (colour, mid, cy, colour, mid + 1.0f, cy, false);
            return;
        }

        gradient.setColour (0, colour);
        gradient.setColour (1, colour);
        gradient.point1 = { mid, cy };
        gradient.point2 = { mid + 1.0f, cy };
        return;
    }

    // The other modes have at least 9 stops, so n is at least 8 and a two-stop velocity gradient
    // is never reused for them.
    const int n = stops - 1;
    const auto colourAtBeat = [&] (double beat) { return map.colourAt (expressionSourceValueAt (mode, note, beat, sources)); };
    const auto first = colourAtBeat (note.startBeat), last = colourAtBeat (note.startBeat + note.lengthBeats);

    if (! inPlace)
    {
        gradient = juce::ColourGradient (first, area.getX(), cy, last, area.getRight(), cy, false);

        // The constructor has already placed the stops at 0 and 1, so only the inner ones are
        // added. They go in by rising position, which makes stop i the one at i / n, as the
        // recolouring below relies on. For a note of 4 beats and n = 8, stop 2 lies at 0.25 and is
        // sampled 1 beat after the start.
        for (int i = 1; i < n; ++i)
            gradient.addColour ((double) i / n, colourAtBeat (note.startBeat + note.lengthBeats * i / n));

        return;
    }

    gradient.setColour (0, first);

    for (int i = 1; i < n; ++i)
        gradient.setColour (i, colourAtBeat (note.startBeat + note.lengthBeats * i / n));

    gradient.setColour (n, last);
    gradient.point1 = { area.getX(), cy };
    gradient.point2 = { area.getRight(), cy };
}

const juce::ColourGradient& ExpressionGradientFill::of (const Note& note, juce::Rectangle<float> area,
                                                        const std::vector<GradientPreset>& presets,
                                                        const ExpressionSources& sources)
{
    const auto stops = (size_t) stopsFor (note, area);

    // The first call makes 130 entries, indices 0 to 129, enough for the largest count of 129
    // stops. The list therefore never grows again, and references returned earlier are not moved
    // by a reallocation.
    if (byStops.size() <= stops)
        byStops.resize ((size_t) kMaxIntervals + 2);

    auto& gradient = byStops[stops];
    write (note, area, presets, sources, gradient);
    return gradient;
}
