// The editing controls of a pitch LFO, drawn by the curve overlay layer over the LFO being edited
// or hovered: the speed-envelope editor when it is open, the shape button (a picture of the wave;
// a click opens the LFO dialog) with the flip button beside it, and on the edited LFO the handles
// of its depth envelope with the dragged point's value.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/view/overlays/RollLfoControls.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Alpha 0xD8 is about 85 %, so the roll still shows faintly through the plates and the speed
// editor's panel.
const juce::Colour kControlFill { 0xD8060A12 };
const juce::Colour kHandleOrange { 0xFFF97316 };
// 65 samples make 64 equal steps: the curve loop divides by a literal 64, so its last sample lands
// exactly on u = 1, the panel's right edge. Change the two numbers together.
constexpr int kEnvelopeSamples = 65;

/** A ring of the given diameter and line width centred on a point. */
void ring (juce::Graphics& g, juce::Point<float> centre, float diameter, float width, juce::Colour colour)
{
    // JUCE centres the stroke on the outline, so half the line width lies outside the diameter: a
    // ring of 12 with a 2.4 line reaches 14.4 across.
    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), width);
}

void dot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

/** A button's plate: dark, outlined in the note's colour, stronger while hovered. */
void buttonPlate (juce::Graphics& g, juce::Rectangle<float> button, juce::Colour colour, bool hovered)
{
    g.setColour (kControlFill);
    g.fillRoundedRectangle (button, 3.0f);
    g.setColour (colour.withAlpha (hovered ? 0.95f : 0.45f));
    g.drawRoundedRectangle (button, 3.0f, hovered ? 1.6f : 1.0f);
}
} // namespace

// Painting also writes state: the speed editor's panel and the two button rectangles are stored as
// they are drawn, and an early return leaves the later ones as they were. lfoIndex must be a valid
// index into the note's pitchLfos, since it is used unchecked. The order matters too, because the
// speed editor, when open, decides where the buttons go.
void PianoRollEditor::paintLfoControls (juce::Graphics& g, const Note& note, int lfoIndex, float panelTop)
{
    const auto geometry = getGeometry();
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto frame = RollLfoGeometry::NoteFrame::of (geometry, note);
    const float xLeft = frame.xAt (lfo.startT);
    const float xRight = frame.xAt (lfo.endT);
    const float lfoWidth = xRight - xLeft;
    const auto accent2 = ThemeStore::get().getAccent2();

    // The fallback place for the buttons, over the middle of the LFO's span. It holds when the
    // speed editor is closed and the LFO has no badge position.
    juce::Point<float> anchor ((xLeft + xRight) * 0.5f, panelTop);

    // Both values must match, because an index alone would also fit an LFO at the same place in
    // another note.
    if (note.id == lfoEdit.lfoSpeedEditorNoteId && lfoIndex == lfoEdit.lfoSpeedEditorIndex)
    {
        const auto panel = RollLfoControls::speedEditorPanel (xLeft, lfoWidth, panelTop, geometry.gridTop);
        // The stored panel is the exact range of the curve. The plate drawn below is 2 px larger
        // on all sides, so values of 0 and 1 do not sit on its outline.
        lfoEdit.lfoSpeedEditorBounds = panel;

        g.setColour (kControlFill);
        g.fillRoundedRectangle (panel.expanded (2.0f), 3.0f);
        g.setColour (accent2.withAlpha (0.5f));
        g.drawRoundedRectangle (panel.expanded (2.0f), 3.0f, 1.0f);

        // The speed over the LFO's span: 1 at the top, 0 at the bottom.
        juce::Path curve, area;
        // Two paths take the same samples: the area is closed through the panel's bottom corners
        // for the fill, while the curve stays open so that its stroke draws no sides or base.
        area.startNewSubPath (panel.getBottomLeft());

        for (int l = 0; l < kEnvelopeSamples; ++l)
        {
            const double u = l / 64.0;
            // Screen y grows downwards, so the value is taken off the bottom edge. In a panel 100
            // wide and 40 high, sample 16 (u = 0.25) with a speed of 0.5 lies 25 px from the left
            // and 20 px above the bottom.
            const juce::Point<float> p (panel.getX() + static_cast<float> (u) * panel.getWidth(),
                                        panel.getBottom() - panel.getHeight()
                                            * static_cast<float> (RollLfoControls::speedEnvelopeAt (lfo.speedPoints, u)));
            if (l == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);

            area.lineTo (p);
        }

        area.lineTo (panel.getBottomRight());
        area.closeSubPath();
        g.setColour (accent2.withAlpha (0.1f));
        g.fillPath (area);
        g.setColour (accent2.withAlpha (0.95f));
        g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));

        // A tick where each whole cycle ends.
        g.setColour (accent2.withAlpha (0.85f));

        for (const float f : RollLfoControls::cycleTickFractions (lfo.cycles, lfo.speedPoints))
        {
            const float x = panel.getX() + f * panel.getWidth();
            g.drawLine (x, panel.getBottom() - 8.0f, x, panel.getBottom(), 1.6f);
        }

        for (int i = 0; i < static_cast<int> (lfo.speedPoints.size()); ++i)
        {
            const auto& point = lfo.speedPoints[(size_t) i];
            // The value is clamped for drawing, so a point stored at 1.2 shows on the panel's top
            // edge. The time is used as it is.
            const juce::Point<float> p (panel.getX() + static_cast<float> (point.time) * panel.getWidth(),
                                        panel.getBottom() - static_cast<float> (std::clamp (point.value, 0.0, 1.0))
                                                                * panel.getHeight());
            const bool dragged = i == lfoEdit.lfoDragSpeedPoint;
            // The black ring goes first and is wider than the coloured one (14.4 px against about
            // 12 across the outside), which leaves a dark rim that sets the point off from the
            // curve.
            ring (g, p, 12.0f, 2.4f, juce::Colours::black.withAlpha (0.65f));
            ring (g, p, 10.4f, dragged ? 2.4f : 1.8f, accent2.brighter (dragged ? 0.5f : 0.2f));
            dot (g, p, 3.6f, juce::Colours::white);
        }

        // With the editor open the buttons are laid out from its top centre, and the badge is not
        // asked for.
        anchor = { panel.getCentreX(), panel.getY() };
    }
    else if (const auto badge = getLfoBadgePosition (note, lfoIndex))
    {
        anchor = { badge->x, badge->yTop };
    }

    const auto range = getLfoScreenRange (note, lfoIndex);
    const auto buttons = RollLfoControls::layoutShapeButtons (anchor, lfoWidth,
                                                              range ? std::optional<float> (range->y) : std::nullopt,
                                                              geometry);

    // The layout may give no buttons. The speed editor has been drawn by then, but neither button
    // rectangle is written.
    if (! buttons)
        return;

    const auto mouse = getMousePositionInRoll();
    const auto colour = note.hasCustomColours ? juce::Colour (note.colourA) : ThemeStore::get().getNoteColour();

    const auto shape = buttons->shape;
    curveOverlays.lfoShapeButton = shape;
    // The hover zone reaches 3 px past the plate. Without a mouse position the test stops at the
    // first operand, so the empty optional is not read.
    const bool shapeHovered = mouse && shape.expanded (3.0f).contains (*mouse);
    buttonPlate (g, shape, colour, shapeHovered);

    const auto samples = RollLfoControls::shapeWave (lfo.shapePoints, shape);
    juce::Path wave;
    // Relies on shapeWave returning at least one point. The loop then starts at 1, as the front
    // sample opens the path.
    wave.startNewSubPath (samples.front());

    for (size_t l = 1; l < samples.size(); ++l)
        wave.lineTo (samples[l]);

    g.setColour (colour.withAlpha (shapeHovered ? 1.0f : 0.85f));
    g.strokePath (wave, juce::PathStrokeType (2.3f));

    const auto flip = buttons->flip;

    // An empty rectangle stands for no flip button, so the shape button can appear alone.
    if (flip.isEmpty())
        return;

    curveOverlays.lfoFlipButton = flip;
    const bool flipHovered = mouse && flip.expanded (3.0f).contains (*mouse);
    buttonPlate (g, flip, colour, flipHovered);

    // A double arrow, up and down.
    const auto c = flip.getCentre();
    constexpr float arm = 3.6f;
    g.setColour (colour.withAlpha (flipHovered ? 1.0f : 0.8f));
    g.drawLine (c.x, c.y - 6.0f, c.x, c.y + 6.0f, 1.6f);

    // The direction sets both the tip and the way its arms lean back: -1 puts the tip 6 px above
    // the centre with arms ending 2.4 px above it, and +1 mirrors that below.
    for (const float direction : { -1.0f, 1.0f })
    {
        const juce::Point<float> tip (c.x, c.y + 6.0f * direction);
        g.drawLine (tip.x, tip.y, tip.x - arm, tip.y - arm * direction, 1.6f);
        g.drawLine (tip.x, tip.y, tip.x + arm, tip.y - arm * direction, 1.6f);
    }
}

void PianoRollEditor::paintLfoDepthHandles (juce::Graphics& g, const Note& note, int lfoIndex)
{
    const auto geometry = getGeometry();
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto& points = lfo.depthPoints;
    const auto in = makeLfoGeometryInputs();
    const float spanPixels = RollLfoGeometry::spanPixels (geometry, note, lfo);
    const auto amber = amberColour();
    const float s = Settings::get().getUiScale();
    const int last = static_cast<int> (points.size()) - 1;

    for (int i = 0; i <= last; ++i)
    {
        // The mouse code finds the point and its handles at these same places.
        const auto handles = RollLfoGeometry::pointHandles (in, note, lfoIndex, i);

        // A point without a position is skipped by itself; the loop goes on, so the others keep
        // their indexes for the drag comparison.
        if (! handles)
            continue;

        const auto& point = points[(size_t) i];
        const auto p = handles->point;

        // On a span of a pixel or less the curve handles are left out, but the point itself is
        // still drawn.
        if (point.hasHandles() && spanPixels > 1.0f)
        {
            const auto drawHandle = [&] (juce::Point<float> end)
            {
                g.setColour (kHandleOrange.withAlpha (0.6f));
                g.drawLine ({ p, end }, 1.2f);
                ring (g, end, 10.0f, 2.6f, juce::Colours::black.withAlpha (0.45f));
                ring (g, end, 9.0f, 1.8f, kHandleOrange);
            };

            // A handle shapes the segment on its side, so the first point has no incoming one and
            // the last no outgoing one. Of three points, the first shows one handle, the second
            // two and the third one; a single point shows none.
            if (i > 0)
                drawHandle (handles->in);

            if (i < last)
                drawHandle (handles->out);
        }

        const bool dragged = i == lfoEdit.lfoDragDepthPoint;
        // Drawn after the handles, so that the point covers the inner ends of their lines.
        ring (g, p, 10.0f, 2.2f, juce::Colours::black.withAlpha (0.6f));
        ring (g, p, 8.0f, dragged ? 2.2f : 1.7f, amber.brighter (dragged ? 0.5f : 0.2f));
        dot (g, p, 3.0f, juce::Colours::white);

        // The value only while the point itself moves, not one of its handles.
        if (dragged && lfoEdit.lfoDragDepthHandle == 0)
        {
            const auto font = VoiceStyle::juraSemiBold (13.0f);
            const auto text = RollLfoControls::depthPointLabelText (lfo, i);
            // The plate starts 5 units left of the text and is 14 wider than it. The text's
            // rectangle is 5 narrower than the plate, so both end at the same right edge. At scale
            // 1 the plate spans from 26 to 6 px above the point.
            const float lw = font.getStringWidthFloat (text) + 14.0f * s;
            const float x = RollLfoControls::keepLabelInRoll (p.x + 10.0f * s, lw, geometry);
            const float y = p.y - 26.0f * s;

            RollLfoControls::drawReadout (g, { x - 5.0f * s, y, lw, 20.0f * s }, 4.0f * s, text,
                                          { (int) x, (int) y, (int) (lw - 5.0f * s), (int) (20.0f * s) },
                                          amber.brighter (0.4f), font);
        }
    }
}
