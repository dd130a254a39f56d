/*
 * Passes the stored look on to the shared drawing steps, in the order fill, sheen, border.
 */
#include "editor/toolbar/ToolbarPanelLook.h"

juce::Path ToolbarPanelLook::outline (float width, float height)
{
    // Sizes below 1 are raised to 1, which the shared outline turns into a rectangle of no extent.
    return ToolbarLook::panelOutline (juce::jmax (1.0f, width), juce::jmax (1.0f, height));
}

void ToolbarPanelLook::paint (juce::Graphics& g, float width, float height) const
{
    const auto shape = outline (width, height);
    ToolbarLook::fillPanel (g, shape, height, juce::Colour (hovered ? ToolbarLook::kPanelTopHot : ToolbarLook::kPanelTop),
                            juce::Colour (ToolbarLook::kPanelBottom));
    ToolbarLook::paintPanelSheen (g, width, sheenTrim);
    ToolbarLook::strokePanelBorder (g, shape, border, borderWidth);
}
