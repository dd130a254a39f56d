#pragma once

#include <juce_graphics/juce_graphics.h>

/** The toolbar's panel look shared by its framed buttons: a cut-corner outline, a dark vertical
    gradient, a one-pixel sheen along the top and a thin border. Each button picks its own border,
    hover colour and sheen from these defaults. */
struct ToolbarPanelLook
{
    static constexpr juce::uint32 kTop = 0xE0080C14;
    static constexpr juce::uint32 kTopHovered = 0xE8101820;
    static constexpr juce::uint32 kBottom = 0xF0040810;
    static constexpr juce::uint32 kSheen = 0x15FFFFFF;
    static constexpr juce::uint32 kBorder = 0xFF475569;
    static constexpr float kBorderWidth = 0.8f;
    static constexpr float kCornerRadius = 4.0f;
    static constexpr float kCornerCut = 7.0f;

    bool hovered = false;
    juce::Colour border { kBorder };
    float borderWidth = kBorderWidth;
    /** The sheen's inset from the left and the width it leaves out: 4.5 and 10 by default. */
    float sheenInset = 4.5f;
    float sheenTrim = 10.0f;

    /** The outline of a w x h widget: the cut-corner shape of (0.5, 0.5, w - 1, h - 1). */
    static juce::Path outline (float width, float height);

    /** Fills the gradient, the sheen and strokes the border of a w x h widget. */
    void paint (juce::Graphics& g, float width, float height) const;
};
