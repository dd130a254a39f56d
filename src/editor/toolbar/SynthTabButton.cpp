/*
 * Draws the label and its triangle as one centred group in the accent colour, and splits the mouse
 * buttons between press and release. The text is measured before anything is drawn, because the
 * measured width decides whether the triangle is shown at all.
 */
#include "editor/toolbar/SynthTabButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

juce::String SynthTabButton::getShownText() const
{
    return labelText + "  " + juce::String::charToString ((juce::juce_wchar) 0x25BE);
}

void SynthTabButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = ThemeStore::get().getAccent();
    ToolbarLook::paintPanel (g, w, h, isHovered(), accent.withAlpha (0.7f), 1.0f);

    const auto font = VoiceStyle::sairaBold (15.0f);
    const juce::Rectangle<int> box (6, 0, std::max (getWidth() - 12, 0), getHeight());
    g.setFont (font);
    g.setColour (accent);

    // The embedded face has no geometric shapes: the small triangle is drawn as a path, in the
    // place and size the character would take.
    const auto lead = labelText + "  ";
    const float triangleWidth = font.getHeight() * 0.5f;
    const float total = font.getStringWidthFloat (lead) + triangleWidth;

    // A label too wide for the box is shortened with an ellipsis, and the triangle is left out.
    if (total > (float) box.getWidth())
    {
        g.drawText (lead, box, juce::Justification::centred, true);
        return;
    }

    // With a centre of 50, a label 56 wide and a triangle 8 wide, the group starts at 18 and the
    // triangle's slot runs from 74 to 82.
    const float x0 = (float) box.getCentreX() - total / 2.0f;
    g.drawText (lead, juce::Rectangle<float> (x0, 0.0f, total - triangleWidth + 1.0f, (float) getHeight()),
                juce::Justification::centredLeft, false);

    const float tx = x0 + total - triangleWidth, cy = (float) getHeight() / 2.0f, half = triangleWidth * 0.4f;
    juce::Path triangle;
    triangle.addTriangle (tx + triangleWidth / 2.0f - half, cy - half * 0.6f, tx + triangleWidth / 2.0f + half,
                          cy - half * 0.6f, tx + triangleWidth / 2.0f, cy + half * 0.7f);
    g.fillPath (triangle);
}

void SynthTabButton::mouseDown (const juce::MouseEvent& e)
{
    // The callback runs before the repaint, so it must not delete this button.
    if (e.mods.isRightButtonDown())
        call (onRightClick);

    repaint();
}

void SynthTabButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    // The right button already acted on the press; without this test one right click would run
    // both callbacks.
    if (! e.mods.isRightButtonDown() && isInside (e))
        call (onClick);
}
