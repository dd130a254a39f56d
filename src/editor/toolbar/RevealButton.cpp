/*
 * Paints the right half of the segmented pair and lays an eye over it, then reports the press. The
 * same outline is stroked three times: as a shadow, as the solid left half and as the faded right
 * half.
 */
#include "editor/toolbar/RevealButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

// Four quadratic curves, symmetric about the box centre (12, 12), meet in points at x = 2 and x =
// 22.
juce::Path RevealButton::makeEyeOutline()
{
    juce::Path p;
    p.startNewSubPath (2.0f, 12.0f);
    p.quadraticTo (7.0f, 4.6f, 12.0f, 4.6f);
    p.quadraticTo (17.0f, 4.6f, 22.0f, 12.0f);
    p.quadraticTo (17.0f, 19.4f, 12.0f, 19.4f);
    p.quadraticTo (7.0f, 19.4f, 2.0f, 12.0f);
    p.closeSubPath();
    return p;
}

juce::Path RevealButton::makePupil()
{
    juce::Path p;
    p.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    return p;
}

void RevealButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    ToolbarLook::paintPairHalf (g, w, h, false, lit, isHovered(), ThemeStore::get().getAccent());

    const float s = VoiceStyle::uiScale();
    // At scale 1 a height of 30 gives 16, a height of 20 gives 12; a height of 8 or less leaves no
    // icon.
    const float z = std::min (h - 8.0f * s, 16.0f * s);
    const auto bounds = getLocalBounds().toFloat();
    const auto eye = makeEyeOutline();
    auto eyeAndPupil = eye;
    eyeAndPupil.addPath (makePupil());
    const auto c = lit ? juce::Colours::white : juce::Colour (ToolbarLook::kIdleIcon);

    ToolbarLook::strokeIconInRect (g, eye, bounds.translated (0.0f, 1.0f), z, juce::Colour (0x66000000));

    // The eye half open: the left half drawn, the right half faded.
    ToolbarLook::strokeIconHalfInRect (g, eyeAndPupil, bounds, z, c, true);
    ToolbarLook::strokeIconHalfInRect (g, eyeAndPupil, bounds, z, c.withMultipliedAlpha (0.28f), false);

    // The icon helpers skip a size of 0 or below themselves, but this dividing line is drawn
    // directly and needs its own check.
    if (z > 0.0f)
    {
        g.setColour (c.withMultipliedAlpha (0.85f));
        g.drawLine (w / 2.0f, h / 2.0f - 0.42f * z, w / 2.0f, h / 2.0f + 0.42f * z, 1.4f);
    }
}

void RevealButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}
