/*
 * Looks up a colour for a value on a list of positioned stops, taken from the note or from a
 * preset. The constructor picks the list, and colourAt deals with lists too short to have a
 * segment and clamps the value before handing it to one of two searches. Both searches find the
 * segment around the value and share the same channel blend.
 */
#include "roll/view/notes/ExpressionGradientMap.h"

#include "model/Note.h"

#include <algorithm>

namespace
{
constexpr double kMinStopGap = 0.0001;

} // namespace

const GradientPreset& getGradientPreset (const std::vector<GradientPreset>& presets, int index)
{
    if (index >= 0 && (size_t) index < presets.size())
        return presets[(size_t) index];

    if (! presets.empty())
        return presets.front();

    // Static because the caller gets a reference, and a map goes on reading these stops after this
    // function has returned.
    static const GradientPreset fallback { "Fallback", { { 0.0f, 0xFFFFFFFF }, { 1.0f, 0xFF22C55E } } };
    return fallback;
}

ExpressionGradientMap::ExpressionGradientMap (const Note& note, const std::vector<GradientPreset>& presets)
    : stops (note.gradientStops.empty() ? getGradientPreset (presets, note.exprGradient).stops : note.gradientStops),
      ownStops (! note.gradientStops.empty())
{
}

juce::Colour ExpressionGradientMap::interpolate (juce::uint32 from, juce::uint32 to, double proportion) noexcept
{
    juce::uint32 result = 0;

    for (int shift = 0; shift < 32; shift += 8)
    {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        // The clamp keeps a proportion outside 0 to 1 from spilling bits into the next channel. A
        // channel going from 0 to 100 at 0.25 becomes 25.
        const auto channel = (juce::uint32) juce::jlimit (0, 255, juce::roundToInt (a + (b - a) * proportion));
        result |= channel << shift;
    }

    return juce::Colour (result);
}

juce::Colour ExpressionGradientMap::colourAt (double value) const noexcept
{
    // The searches below need at least one segment: ownColourAt subtracts 2 from the unsigned
    // size, which would wrap for a shorter list.
    if (stops.empty())
        return juce::Colours::white;

    if (stops.size() == 1)
        return juce::Colour (stops.front().colour);

    const double v = juce::jlimit (0.0, 1.0, value);
    return ownStops ? ownColourAt (v) : presetColourAt (v);
}

juce::Colour ExpressionGradientMap::ownColourAt (double v) const noexcept
{
    // the first segment that reaches v, or the last one
    size_t left = stops.size() - 2;

    for (size_t i = 0; i + 1 < stops.size(); ++i)
    {
        if (stops[i + 1].position >= v)
        {
            left = i;
            break;
        }
    }

    const auto& L = stops[left];
    const auto& R = stops[left + 1];
    const double gap = (double) R.position - L.position;
    // The clamp holds values before the first stop at its colour, and values past the last stop at
    // the end of the final segment. Stops at 0.2 and 0.6 with v = 0.4 give f = 0.5. Stops that
    // practically coincide give the left colour and avoid a division by zero.
    const double f = gap > kMinStopGap ? juce::jlimit (0.0, 1.0, (v - L.position) / gap) : 0.0;
    return interpolate (L.colour, R.colour, f);
}

juce::Colour ExpressionGradientMap::presetColourAt (double v) const noexcept
{
    // Values at or beyond the outer stops are settled here, so the blend in the loop needs no
    // clamp of its own.
    if (v <= stops.front().position)
        return juce::Colour (stops.front().colour);

    if (v >= stops.back().position)
        return juce::Colour (stops.back().colour);

    for (size_t i = 0; i + 1 < stops.size(); ++i)
    {
        const auto& L = stops[i];
        const auto& R = stops[i + 1];

        if (L.position <= v && v <= R.position)
        {
            const double gap = (double) R.position - L.position;
            return gap < kMinStopGap ? juce::Colour (L.colour) : interpolate (L.colour, R.colour, (v - L.position) / gap);
        }
    }

    // An ordinary value here lies strictly between the first and last positions, so some
    // neighbouring pair encloses it and the loop has returned; a NaN, which fails every
    // comparison, ends up here.
    return juce::Colour (stops.back().colour);
}
