/*
 * Builds the outlines of neighbouring segments and paints them with a vertical gradient, an
 * optional highlight and a stroke. paint takes the path and the rectangle separately: the path
 * bounds the fill and the stroke, the rectangle places the gradient and the highlight, so both
 * must describe the same segment.
 */
#include "roll/panels/settings/GradientSegments.h"

namespace GradientSegments
{
namespace
{
const juce::Colour kOffTop (0xE0080C14), kOffBottom (0xF0040810), kOffOutline (0xFF475569);
const juce::Colour kOffHighlight (0x15FFFFFF);
} // namespace

juce::Path makeSegmentPath (juce::Rectangle<float> r, float radius, float cut, bool first, bool last)
{
    juce::Path p;
    const float x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();

    // Clockwise from the top-left corner.
    if (first)
    {
        p.startNewSubPath (x, y + radius);
        p.quadraticTo (x, y, x + radius, y);
    }
    else
    {
        p.startNewSubPath (x, y);
    }

    if (last)
    {
        p.lineTo (right - cut, y);
        p.lineTo (right, y + cut);
        p.lineTo (right, bottom - radius);
        p.quadraticTo (right, bottom, right - radius, bottom);
    }
    else
    {
        p.lineTo (right, y);
        p.lineTo (right, bottom);
    }

    // The path arrives along the bottom from the right, so the cut starts at x + cut; closing the
    // path then draws the left side. A lone segment is both first and last and gets all four
    // corners shaped.
    if (first)
    {
        p.lineTo (x + cut, bottom);
        p.lineTo (x, bottom - cut);
    }
    else
    {
        p.lineTo (x, bottom);
    }

    p.closeSubPath();
    return p;
}

juce::Path roundedEndsPath (juce::Rectangle<float> r, float radius, bool first, bool last)
{
    juce::Path p;
    // The flags run top left, top right, bottom left, bottom right, hence the alternating order.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, first, last, first, last);
    return p;
}

void paint (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, bool selected, juce::Colour accent,
            bool topHighlight)
{
    const auto top = selected ? accent.withMultipliedBrightness (0.9090909f) : kOffTop;
    const auto bottom = selected ? accent.withMultipliedBrightness (0.71428573f) : kOffBottom;
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillPath (shape);

    if (topHighlight)
    {
        g.setColour (selected ? juce::Colours::white.withAlpha (0.18f) : kOffHighlight);
        const float thickness = selected ? 1.2f : 1.0f;
        // Drawn before the outline, so the stroke stays on top where they meet.
        g.fillRect (area.getX() + 2.0f, area.getY() + 0.5f, area.getWidth() - 4.0f, thickness);
    }

    g.setColour (selected ? accent.withMultipliedBrightness (0.6666667f) : kOffOutline);
    g.strokePath (shape, juce::PathStrokeType (selected ? 0.8f : 1.0f));
}

void paintDivider (juce::Graphics& g, juce::Rectangle<float> right)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (right.getX(), right.getY() + 2.0f, 1.0f, right.getHeight() - 4.0f);
}
} // namespace GradientSegments
