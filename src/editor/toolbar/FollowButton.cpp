/*
 * Paints one half of a joined button pair and reports presses through a callback. The icon path is
 * rebuilt from fixed points on each paint and stroked twice, dark copy first. A press leaves
 * `mode` as it is, so the owner has to set it and repaint.
 */
#include "editor/toolbar/FollowButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

juce::Path FollowButton::makeIcon()
{
    static constexpr float outline[][2] = {
        { 11.0f, 9.0f }, { 12.0f, 8.0f }, { 12.0f, 4.707f }, { 13.207f, 4.207f }, { 20.147f, 11.147f },
        { 20.147f, 12.854f }, { 13.207f, 19.794f }, { 12.0f, 19.294f }, { 12.0f, 16.0f }, { 11.0f, 15.0f },
        { 9.0f, 15.0f }, { 8.0f, 14.0f }, { 8.0f, 10.0f }, { 9.0f, 9.0f }
    };

    juce::Path p;
    p.startNewSubPath (outline[0][0], outline[0][1]);

    for (size_t i = 1; i < std::size (outline); ++i)
        p.lineTo (outline[i][0], outline[i][1]);

    p.closeSubPath();
    // The bar is an open two-point sub-path with no area, so it shows only when the icon is
    // stroked, not filled.
    p.startNewSubPath (4.0f, 9.0f);
    p.lineTo (4.0f, 15.0f);
    return p;
}

void FollowButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool lit = mode != 0;
    ToolbarLook::paintPairHalf (g, w, h, true, lit, isHovered(), ThemeStore::get().getAccent());

    const float s = VoiceStyle::uiScale();
    // At s = 1 a height of 22 gives min(14, 16) = 14, and from 24 upwards the icon stays at 16.
    const float z = std::min (h - 8.0f * s, 16.0f * s);
    const auto icon = makeIcon();
    const auto bounds = getLocalBounds().toFloat();
    ToolbarLook::strokeIconInRect (g, icon, bounds.translated (0.0f, 1.0f), z, juce::Colour (0x66000000));
    ToolbarLook::strokeIconInRect (g, icon, bounds, z, lit ? juce::Colours::white : juce::Colour (ToolbarLook::kIdleIcon));
}

void FollowButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}
