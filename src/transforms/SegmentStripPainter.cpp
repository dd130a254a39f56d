/*
 * Draws a row of neighbouring rectangles as one control, working from left to right through a
 * shadow, then each segment's fill, highlight, outline, divider and label. It keeps no state: the
 * caller passes areas, labels and the chosen index on each paint, and hit testing stays with the
 * caller.
 */
#include "transforms/SegmentStripPainter.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kIdleTop { 0xE0080C14 };
const juce::Colour kIdleBottom { 0xF0040810 };
const juce::Colour kIdleLine { 0x15FFFFFF };
const juce::Colour kIdleOutline { 0xFF475569 };
const juce::Colour kIdleText { 0xFF94A3B8 };
} // namespace

void paintSegmentStrip (juce::Graphics& g, const std::vector<juce::Rectangle<int>>& segments,
                        const juce::StringArray& labels, int chosen, const SegmentStripStyle& style)
{
    // Also keeps front() and back() below from being called on an empty vector; an empty first
    // area counts as not laid out yet.
    if (segments.empty() || segments.front().isEmpty())
        return;

    // The union of the two outer segments covers the strip only if the segments come in order
    // along the row.
    const auto whole = segments.front().getUnion (segments.back()).toFloat();
    const float corner = style.corner;

    g.setColour (style.shadow);
    g.fillRoundedRectangle (whole.translated (0.0f, style.shadowDrop), corner + 1.0f);

    const auto count = segments.size();

    for (size_t i = 0; i < count; ++i)
    {
        const auto area = segments[i].toFloat();
        // A single segment is both first and last, so all four of its corners are rounded.
        const bool first = i == 0, last = i + 1 == count, selected = (int) i == chosen;
        juce::Path shape;
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                                   first, last, first, last);

        g.setGradientFill (selected ? juce::ColourGradient::vertical (style.accent.darker (0.1f), area.getY(),
                                                                      style.accent.darker (0.4f), area.getBottom())
                                    : juce::ColourGradient::vertical (kIdleTop, area.getY(), kIdleBottom, area.getBottom()));
        g.fillPath (shape);
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : kIdleLine);
        // Shortened by the corner radius at the strip's outer ends, so the line doesn't stick out
        // past the rounding.
        g.drawHorizontalLine ((int) area.getY() + 1, area.getX() + (first ? corner : 0.0f),
                              area.getRight() - (last ? corner : 0.0f));
        g.setColour (selected ? style.accent.darker (0.5f) : kIdleOutline);
        g.strokePath (shape, juce::PathStrokeType (style.outlineWidth));

        if (! last)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawVerticalLine ((int) area.getRight(), area.getY() + 1.0f, area.getBottom() - 1.0f);
        }

        const bool boldFace = selected || ! style.semiBoldOnlyWhenChosen;
        g.setFont (boldFace ? VoiceStyle::juraSemiBold (style.fontSize) : VoiceStyle::juraMedium (style.fontSize));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // StringArray gives an empty string for an index it lacks, so too few labels leave blank
        // segments.
        g.drawText (labels[(int) i], area.translated (0.0f, style.labelShadowDrop), juce::Justification::centred);
        g.setColour (selected ? juce::Colours::white : kIdleText);
        g.drawText (labels[(int) i], area, juce::Justification::centred);
    }
}
