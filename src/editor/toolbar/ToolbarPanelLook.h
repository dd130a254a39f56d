#pragma once

#include "editor/toolbar/ToolbarLook.h"

/** The toolbar's panel look as one value that a framed button keeps and adjusts: its border,
    whether it is hovered and how much of the top sheen it leaves out. The drawing is the toolbar's
    shared panel look (ToolbarLook). */
struct ToolbarPanelLook
{
    bool hovered = false;
    juce::Colour border { ToolbarLook::kPanelBorder };
    float borderWidth = 0.8f;
    /** The width the sheen leaves out: 10 by default. */
    float sheenTrim = 10.0f;

    /** The outline of a w x h widget: the cut-corner shape of (0.5, 0.5, w - 1, h - 1). */
    static juce::Path outline (float width, float height);

    /** Fills the gradient, the sheen and strokes the border of a w x h widget. */
    void paint (juce::Graphics& g, float width, float height) const;
};
