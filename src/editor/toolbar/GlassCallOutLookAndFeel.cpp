/*
 * Overrides two call-out hooks of the look and feel: one fills and rims the bubble's path, the
 * other gives its border size.
 */
#include "editor/toolbar/GlassCallOutLookAndFeel.h"

#include "ui/foundation/VoiceStyle.h"

void GlassCallOutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                        const juce::Path& path, juce::Image&)
{
    // The gradient runs over the box's full height, not the path's.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F0F14), 0.0f, 0.0f, juce::Colour (0xFF0A0A10), 0.0f,
                                             (float) box.getHeight(), false));
    g.fillPath (path);
    g.setColour (juce::Colour (0xFF3A3A48));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

int GlassCallOutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    // The cast truncates: a scale of 1.25 gives 11.25, so 11.
    return (int) (9.0f * VoiceStyle::uiScale());
}
