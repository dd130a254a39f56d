#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The MIDI Settings panel's shared drawing pieces: the darkened accent and the segments of its
    two segmented controls (the mode cards and the bend-range chips). */
namespace RoutingDialogLook
{
/** The colour with its red, green and blue bytes multiplied by factor; alpha kept. */
inline juce::Colour darkened (juce::Colour colour, float factor)
{
    auto channel = [factor] (juce::uint8 value) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) value * factor); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()), colour.getAlpha());
}

/** A segment of a segmented control: only the corners at the control's ends are rounded. */
inline juce::Path segmentPath (juce::Rectangle<float> area, float radius, bool roundLeft, bool roundRight)
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                              roundLeft, roundRight, roundLeft, roundRight);
    return path;
}

/** Fills and outlines a segment: the selected one in the colour's gradient (0.909 to 0.714,
    outline 0.667), the others dark with a slate outline. */
inline void paintSegment (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, bool selected, juce::Colour colour)
{
    if (selected)
        g.setGradientFill (juce::ColourGradient::vertical (darkened (colour, 0.909f), area.getY(), darkened (colour, 0.714f), area.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xE0080C14), area.getY(), juce::Colour (0xF0040810), area.getBottom()));

    g.fillPath (shape);
    g.setColour (selected ? darkened (colour, 0.667f) : juce::Colour (0xFF475569));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
}
} // namespace RoutingDialogLook
