// The EXPRESSION panel's pressure, slide and pan lanes: the shown curve of the focus note and of
// every selected note as a filled area under a line, the focus note's points and handles, the
// curve under each expression LFO while the roll stands still, the rubber band and the ruler's
// range, over a value grid and a beat grid.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/view/panel/ExpressionLaneCurves.h"
#include "roll/view/panel/ExpressionLaneGrid.h"
#include "roll/view/panel/ExpressionPanelRuler.h"
#include "roll/view/panel/ExpressionPanelPainting.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
const juce::Colour kLaneSelectedPoint { 0xFFFBBF24 };
const juce::Colour kLaneSelectedPointRing { 0xE6FBBF24 };
// Both range colours are translucent, so the curves stay visible under the marked span.
const juce::Colour kLaneRangeFill { 0x18FF3333 };
const juce::Colour kLaneRangeEdge { 0x66FF3333 };
const float kLaneDashes[] = { 4.0f, 3.0f };

/** Other shown notes stay legible but step back behind the focus note. */
constexpr float kOtherNoteStrength = 0.4f;

juce::Colour laneColourOfKind (int kind)
{
    // Any kind other than 2 or 3 falls back to pressure.
    return kind == 2 ? slideLaneColour() : kind == 3 ? panLaneColour() : pressureLaneColour();
}
} // namespace

// Draws the grids first, then each selected note's curve, LFO base curves, points and edges, and
// lastly the rubber band, range or hint. Everything after the grids is clipped to the body, and
// later layers cover earlier ones.
void PianoRollEditor::paintExpressionLane (juce::Graphics& g)
{
    namespace Curves = ExpressionLaneCurves;

    const auto& themes = ThemeStore::get();
    const auto border = themes.getBorderColour();
    const auto B = getExpressionPanelArea();
    const float bottom = B.getBottom();
    const float right = B.getRight();
    const int kind = view.expressionLaneKind;
    const auto laneColour = laneColourOfKind (kind);
    const auto geometry = getGeometry();

    // Begins at x 0 rather than at the body's left edge, so the value labels get the same
    // background.
    fillExpressionBodyBackground (g, { 0.0f, B.getY(), right, B.getHeight() });

    // Value grid with its labels in the keyboard column.
    const int lineStep = ExpressionLaneGrid::valueLineStep (B.getHeight());

    // The step must be positive or the loop would not end.
    for (int v = 0; v <= 100; v += lineStep)
    {
        // Multiples of 25 are stronger: with a step of 10 that means 0, 50 and 100, while 10, 20
        // and the others stay faint.
        g.setColour (border.withAlpha (v % 25 == 0 ? 0.5f : 0.2f));
        g.fillRect (B.getX(), static_cast<float> (static_cast<int> (expressionValueToY (v / 100.0, B))), B.getWidth(), 1.0f);
    }

    // Labels have their own step, derived from the line step, so they can be sparser than the
    // lines when the body is low.
    const int labelStep = ExpressionLaneGrid::valueLabelStep (lineStep);
    g.setFont (VoiceStyle::juraMedium (9.0f));
    g.setColour (themes.getBackgroundContrastShade());

    for (int v = 0; v <= 100; v += labelStep)
    {
        const auto y = static_cast<int> (expressionValueToY (v / 100.0, B));
        g.drawText (juce::String (v) + "%", 2, y - 6, view.keyboardWidth - 4, 12, juce::Justification::centredRight,
                    false);
    }

    // The middle, the floor band below value 0 and the value-0 line.
    const float floorHeight = B.getHeight() / 11.0f;
    g.setColour (border.withAlpha (0.7f));
    // Half of the 10/11 above the floor plus the floor's 1/11 makes 6/11, so this line marks the
    // middle of the value range.
    g.fillRect (B.getX(), static_cast<float> (static_cast<int> (bottom - B.getHeight() * 0.54545456f)), B.getWidth(), 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (B.getX(), bottom - floorHeight, B.getWidth(), floorHeight);
    g.setColour (border.withAlpha (0.8f));
    g.fillRect (B.getX(), static_cast<float> (static_cast<int> (bottom - floorHeight)), B.getWidth(), 1.0f);

    const auto barColour = expressionBarLineColour().withAlpha (0.5f);

    for (const auto& line : ExpressionLaneGrid::beatLines (geometry, B, view.tripletGrid, timeline.timeSigNumerator,
                                                           timeline.timeSigDenominator))
    {
        using Kind = ExpressionLaneGrid::LineKind;
        g.setColour (line.kind == Kind::bar ? barColour : border.withAlpha (line.kind == Kind::beat ? 0.3f : 0.12f));
        g.fillRect (static_cast<float> (static_cast<int> (line.x)), B.getY(), 1.0f, B.getHeight());
    }

    // From here on nothing may spill into the keyboard column; the labels had to be drawn before
    // this clip.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (B.toNearestInt());

    // Shared by all notes and LFOs in the loop, so each curve must be drawn before the next
    // sampling call reuses the buffer.
    std::vector<juce::Point<float>> samples;
    const int focusId = selection.focusNoteId;

    // The focus note's points and, while worked on, their handles.
    const auto drawFocusPoints = [&] (const Note& note, const CurvePointList& curve, float x0, float c) {
        const auto& ex = expressionPanel;

        // Visits every point without thinning; those outside the body are simply cut off by the
        // clip.
        for (int j = 0; j < static_cast<int> (curve.size()); ++j)
        {
            const auto& point = curve[static_cast<size_t> (j)];
            // Point times are fractions of the note: for a note from x 200 to 300, a time of 0.25
            // lands at 200 + 100 * 0.25 = 225.
            const juce::Point<float> p { x0 + c * static_cast<float> (point.time), expressionValueToY (point.value, B) };

            // Indices count within one note's curve, so each state is matched on the note id too;
            // otherwise another note's point with the same index would light up.
            const bool pressed = ex.exprPointPressed && ex.exprPointPressedNoteId == note.id && ex.exprPointPressedIndex == j;
            const bool selected = ex.exprSelectedPointsNoteId == note.id && ex.exprSelectedPoints.count (j) > 0;
            // Highlights the dragged point with its neighbours on either side, and both ends of a
            // pressed segment, because their handles shape the curve being changed.
            const bool highlighted = (ex.exprPointDragActive && ex.exprPointDragNoteId == note.id
                                      && std::abs (j - ex.exprPointDragIndex) < 2)
                                  || (ex.exprSegmentPressed && ex.exprSegmentPressedNoteId == note.id
                                      && (j == ex.exprSegmentPressedIndex || j == ex.exprSegmentPressedIndex + 1));

            // The note's width c scales the handle offsets, which are fractions of the note just
            // like the point times.
            if (pressed || selected || highlighted)
                drawExpressionHandles (g, point, p, c, B, laneColour);

            const float e = pressed ? 6.0f : 4.5f;
            const juce::Rectangle<float> dot (p.x - e, p.y - e, 2.0f * e, 2.0f * e);
            g.setColour (selected ? kLaneSelectedPoint : laneColour);
            g.fillEllipse (dot);
            g.setColour (selected ? kLaneSelectedPointRing : expressionPointOutlineColour (0xCC));
            g.drawEllipse (dot, selected ? 2.0f : 1.0f);

            // The label's box runs from 16 to 4 px above the point and so overlaps the top of the
            // 6-px dot; drawing it last keeps the digits readable.
            if (pressed)
            {
                g.setColour (expressionValueLabelColour());
                g.setFont (VoiceStyle::juraMedium (10.0f));
                g.drawText (Curves::pointValueLabel (point.value), static_cast<int> (p.x - 15.0f),
                            static_cast<int> (p.y - 16.0f), 30, 12, juce::Justification::centred, false);
            }
        }
    };

    for (const auto& note : noteCache)
    {
        if (! isNoteSelected (note.id))
            continue;

        // A null or empty curve means the note has nothing in this lane, so it gets no edge lines
        // either.
        const auto* curve = Curves::curveOfKind (note, kind);

        if (curve == nullptr || curve->empty())
            continue;

        const float x0 = geometry.beatToX (note.startBeat);
        const float x1 = geometry.beatToX (note.startBeat + note.lengthBeats);
        // This pixel width is also the scale that turns point times and handle offsets into x.
        const float c = x1 - x0;

        // Notes narrower than a pixel, or wholly out of view, leave nothing visible to draw.
        if (! (c >= 1.0f) || Curves::visibleSpan (x0, x1, B.getX(), right).isEmpty())
            continue;

        // Multiplies every alpha of the note's curve and edges, so another note's line drops from
        // 0.8 to 0.32 and its fill from 0.12 to 0.048.
        const float k = note.id == focusId ? 1.0f : kOtherNoteStrength;

        Curves::sampleNoteCurve (note, kind, geometry, B, samples);

        if (! samples.empty())
        {
            const auto line = expressionPolyline (samples);
            // Copied before closing, so that the stroke follows only the curve and not the sides
            // and bottom of the area.
            auto area = line;
            // The fill goes down to the bottom of the body, floor band included.
            area.lineTo (samples.back().x, bottom);
            area.lineTo (samples.front().x, bottom);
            area.closeSubPath();
            g.setColour (laneColour.withAlpha (0.12f * k));
            g.fillPath (area);
            g.setColour (laneColour.withAlpha (0.8f * k));
            g.strokePath (line, juce::PathStrokeType (1.5f));
        }

        // Under each LFO, the curve it replaces; hidden while playing so only what sounds shows.
        if (! timeline.isPlaying)
        {
            for (const auto& lfo : note.exprLfos)
            {
                // A note keeps the LFOs of all its expression kinds in one list, so those of the
                // other lanes are passed over here.
                if (lfo.type != Curves::exprLfoTypeOfKind (kind) || lfo.generatedPoints.empty())
                    continue;

                // Overwrites the samples of the main curve, which has been drawn by now.
                Curves::sampleNoteLfoBase (note, kind, lfo, geometry, B, samples);

                if (samples.empty())
                    continue;

                juce::Path dashed;
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, expressionPolyline (samples), kLaneDashes, 2);
                g.setColour (laneColour.withAlpha (0.45f * k));
                // Filled, because createDashedStroke has already turned the dashes into outlines.
                g.fillPath (dashed);
            }
        }

        // Only the focus note shows its points; the other notes are there for comparison.
        if (note.id == focusId)
            drawFocusPoints (note, *curve, x0, c);

        // Thin lines at both ends of the note show how far its curve extends, dimmed along with
        // it.
        g.setColour (laneColour.withAlpha (0.3f * k));
        g.fillRect (static_cast<float> (static_cast<int> (x0)), B.getY(), 1.0f, B.getHeight());
        g.fillRect (static_cast<float> (static_cast<int> (x1)), B.getY(), 1.0f, B.getHeight());
    }

    if (expressionPanel.exprLassoActive)
    {
        const auto& r = expressionPanel.exprLassoRect;
        drawExpressionLasso (g, r[0], r[1], r[2], r[3]);
    }

    if (expressionPanel.exprRangeSelectionShown)
    {
        // Looked up by id at paint time, so a range whose note is no longer found draws nothing.
        if (const auto* note = noteStore->findNote (expressionPanel.exprRangeSelectionNoteId))
        {
            const float x0 = geometry.beatToX (note->startBeat);
            const float x1 = geometry.beatToX (note->startBeat + note->lengthBeats);
            const auto& f = expressionPanel.exprRangeSelectionFractions;

            // The two fractions may come in either order: for a note from x 100 to 300, 0.75 and
            // 0.25 give 250 and 150, and the span is drawn from 150 to 250. A range scrolled
            // wholly out of view yields no span.
            if (const auto span = ExpressionPanelRuler::clippedSpan (ExpressionPanelRuler::xAtFraction (x0, x1, f[0]),
                                                                     ExpressionPanelRuler::xAtFraction (x0, x1, f[1]),
                                                                     B.getX(), right))
                drawExpressionSpan (g, span->first, span->second, B.getY(), B.getHeight(), kLaneRangeFill, kLaneRangeEdge);
        }
    }

    // Both tests are needed, since a focus note can exist while the selection set is empty.
    if (selection.selectedNoteIds.empty() && selection.focusNoteId < 0)
    {
        g.setColour (juce::Colour (themes.isCurrentSkinLight() ? 0x80555555u : 0x80B0BEC5u));
        g.setFont (VoiceStyle::juraMedium (12.0f));
        g.drawText ("Select a note to edit expression", B.toNearestInt(), juce::Justification::centred, false);
    }
}
