#include "editor/toolbar/ToolbarPanelLook.h"

#include "ui/foundation/VoiceStyle.h"

juce::Path ToolbarPanelLook::outline (float width, float height)
{
    const juce::Rectangle<float> area { 0.5f, 0.5f, juce::jmax (0.0f, width - 1.0f), juce::jmax (0.0f, height - 1.0f) };
    return VoiceStyle::makeCutCornerPath (area, kCornerRadius, kCornerCut);
}

void ToolbarPanelLook::paint (juce::Graphics& g, float width, float height) const
{
    const auto shape = outline (width, height);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? kTopHovered : kTop), 0.5f,
                                                       juce::Colour (kBottom), height - 0.5f));
    g.fillPath (shape);

    g.setColour (juce::Colour (kSheen));
    g.fillRect (juce::Rectangle<float> (sheenInset, 0.5f, width - sheenTrim, 1.0f));

    g.setColour (border);
    g.strokePath (shape, juce::PathStrokeType (borderWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
