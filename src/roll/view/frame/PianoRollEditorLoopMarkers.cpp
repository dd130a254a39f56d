// The loop markers over the grid (paint pass step 11): the grid dimmed outside the loop, and a line
// and a pennant at the wrap start and at the loop end, in the band above the grid where the mouse
// drags them. Drawn before the notes, so notes lie over the dimming.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/RollLoopMarkers.h"
#include "ui/foundation/ThemeStore.h"

void PianoRollEditor::paintLoopMarkers (juce::Graphics& g)
{
    RollLoopMarkers::Inputs in;
    in.geometry = getGeometry();
    in.ghosted = timeline.loopMarkerGhosted;
    // A ghosted marker stands where the end would be if it were switched on.
    in.endBeat = in.ghosted ? getSketchEndBeat() : getSongEndBeat();
    in.wrapStartBeat = tools.loopWrapStart;
    in.manualEnd = timeline.hasManualLoopEnd && timeline.manualLoopEndBeat > 0.0;
    in.startDragging = gestures.loopStartDragActive;
    in.endDragging = gestures.loopEndDragActive;
    in.endHover = timeMarks.loopEndHover;

    const auto layout = RollLoopMarkers::compute (in);
    const float bandHeight = layout.bandBottom - layout.bandTop;

    g.setColour (RollLoopMarkers::kOutsideLoop);
    if (! layout.dimmedAfterEnd.isEmpty())
        g.fillRect (layout.dimmedAfterEnd);
    if (! layout.dimmedBeforeStart.isEmpty())
        g.fillRect (layout.dimmedBeforeStart);

    const auto accent = ThemeStore::get().getAccent();

    if (const auto& m = layout.start; m.shown)
    {
        g.setColour (accent.withAlpha (m.lineAlpha));
        g.fillRect (juce::Rectangle<float> ((float) (int) m.x, layout.bandTop, 1.0f, bandHeight));
        drawLoopPennant (g, m.x, true, m.pennantAlpha, m.highlighted, accent, {}, 0.0f);
    }

    if (const auto& m = layout.end; m.shown)
    {
        g.setColour (accent.withAlpha (m.lineAlpha));
        g.fillRect (juce::Rectangle<float> ((float) (int) m.x, layout.bandTop, 1.0f, bandHeight));
        drawLoopPennant (g, m.x, false, m.pennantAlpha, m.highlighted, accent, m.outlineColour, m.outlineWidth);
    }
}

void PianoRollEditor::drawLoopPennant (juce::Graphics& g, float x, bool pointsRight, float alpha, bool highlighted,
                                       juce::Colour fill, juce::Colour outline, float outlineWidth)
{
    const float d = pointsRight ? 1.0f : -1.0f;
    const float top = RollLoopMarkers::pennantTop ((float) view.gridTop, (float) view.rulerHeight);
    const juce::Point<float> base (x, top), tip (x + 13.0f * d, top + 7.0f), foot (x, top + 14.0f);

    juce::Path triangle;
    triangle.addTriangle (base, tip, foot);

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    g.fillPath (triangle, juce::AffineTransform::translation (1.0f, 1.5f));

    g.setColour (fill.withAlpha ((highlighted ? 1.0f : 0.9f) * alpha));
    g.fillPath (triangle);

    g.setColour (juce::Colours::white.withAlpha (0.55f * alpha));
    g.drawLine (juce::Line<float> (base, tip), 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.45f * alpha));
    g.drawLine (juce::Line<float> (tip, foot), 1.2f);

    if (outlineWidth > 0.0f)
    {
        g.setColour (outline);
        g.strokePath (triangle, juce::PathStrokeType (outlineWidth));
    }
}
