/*
 * Draws a bent arrow over the shared panel, greyed while disabled, and reports a release inside.
 * One arrow path serves both roles, mirrored for Redo.
 */
#include "editor/toolbar/UndoRedoButton.h"

#include "editor/toolbar/ToolbarLook.h"

#include <algorithm>

juce::Path UndoRedoButton::makeArrow (bool redo)
{
    // Redo is Undo mirrored about x = 12.
    const auto x = [redo] (float v) { return redo ? 24.0f - v : v; };

    juce::Path p;
    p.startNewSubPath (x (9.0f), 14.0f);
    p.lineTo (x (4.0f), 9.0f);
    p.lineTo (x (9.0f), 4.0f);
    // The shaft starts again at the arrow's tip as a separate subpath, since the head is one
    // stroke through that point.
    p.startNewSubPath (x (4.0f), 9.0f);
    p.lineTo (x (14.5f), 9.0f);
    // Two quarter turns of radius 5.5 bring the line from y = 9 round to y = 20.
    p.cubicTo (x (17.5f), 9.0f, x (20.0f), 11.5f, x (20.0f), 14.5f);
    p.cubicTo (x (20.0f), 17.5f, x (17.5f), 20.0f, x (14.5f), 20.0f);
    p.lineTo (x (11.0f), 20.0f);
    return p;
}

void UndoRedoButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    ToolbarLook::paintPanel (g, w, h, isHovered() && enabled,
                             juce::Colour (enabled ? ToolbarLook::kPanelBorder : 0x80475569u), 0.8f);

    // A 31 x 31 button gives 30 x 0.62 / 24 = 0.775 pixels per design unit; a side of 1 or less
    // gives no arrow.
    const float u = std::min (w - 1.0f, h - 1.0f) * 0.62f / 24.0f;

    if (u <= 0.0f)
        return;

    const auto transform = juce::AffineTransform::scale (u).translated ((w - 1.0f) / 2.0f + 0.5f - 12.0f * u,
                                                                        (h - 1.0f) / 2.0f + 0.5f - 12.0f * u);
    auto arrow = makeArrow (isRedo);
    arrow.applyTransform (transform);
    g.setColour (juce::Colour (enabled ? ToolbarLook::kPanelText : ToolbarLook::kPanelBorder));
    g.strokePath (arrow, juce::PathStrokeType (2.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void UndoRedoButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
}

void UndoRedoButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    // The enabled flag is read at the release, so a button disabled during the press does not
    // fire.
    if (enabled && isInside (e))
        call (onClick);
}
