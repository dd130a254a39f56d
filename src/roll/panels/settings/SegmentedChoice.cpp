/*
 * Draws a row of joined segments in two passes: first each segment's shape and label, with the
 * accent bar if it is on, then the dividers. The caller supplies the areas and the on flags, so
 * the row keeps no state and lets several segments be on at once.
 */
#include "roll/panels/settings/SegmentedChoice.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace SegmentedChoice
{
namespace
{
const juce::Colour kOffTop (0xE0080C14), kOffBottom (0xF0040810), kOffOutline (0xFF475569);
} // namespace

void paint (juce::Graphics& g, const std::vector<Segment>& row, float s, juce::Colour accent, Colours colours)
{
    const float corner = 4.0f * s;

    for (size_t i = 0; i < row.size(); ++i)
    {
        const auto& r = row[i].area;
        const bool first = i == 0, last = i + 1 == row.size();
        // A lone segment is both first and last, so all four of its corners are rounded.
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first, last);

        if (row[i].on)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 0x2E));
            g.fillPath (shape);
            g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
            g.strokePath (shape, juce::PathStrokeType (s));
            // At scale 1 a segment 60 wide gets a 36 px bar, while one 100 wide stops at 52.
            const float barWidth = std::min (0.6f * r.getWidth(), 52.0f * s);
            g.setColour (accent);
            g.fillRect (juce::Rectangle<float> (barWidth, 2.0f * s).withCentre ({ r.getCentreX(), r.getBottom() - 4.5f * s - s }));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (kOffTop, 0.0f, r.getY(), kOffBottom, 0.0f, r.getBottom(), false));
            g.fillPath (shape);
            g.setColour (kOffOutline);
            g.strokePath (shape, juce::PathStrokeType (0.8f * s));
        }

        g.setColour (row[i].on ? colours.onLabel : colours.offLabel);
        g.setFont (VoiceStyle::sairaSemiBold (12.0f));
        g.drawText (row[i].label, r, juce::Justification::centred, false);
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));

    // Drawn after all the fills, so that no neighbour paints over a line; starting at 1 leaves a
    // lone segment undivided.
    for (size_t i = 1; i < row.size(); ++i)
    {
        const auto& r = row[i].area;
        g.fillRect (r.getX(), r.getY() + 2.0f * s, 1.0f, r.getHeight() - 4.0f * s);
    }
}
} // namespace SegmentedChoice
