#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark glass bubble of the toolbar's call-outs: a vertical gradient with a thin light rim,
    no shadow. Everything else is the base look. */
class GlassCallOutLookAndFeel : public juce::LookAndFeel_V4
{
public:
    GlassCallOutLookAndFeel() = default;

    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    /** int(9 s), s the UI scale. */
    int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;
};
