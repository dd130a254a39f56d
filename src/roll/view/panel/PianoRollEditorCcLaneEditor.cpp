// The EXPRESSION panel's CC-lane editor: one lane's automation over the sketch's timeline, with
// dashed extensions before its first and after its last point, the curve under each LFO while the
// roll stands still, its points (thinned to about one per four pixels) with their handles, and the
// rubber band, over a beat grid and a value grid.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/panel/ExpressionLaneCurves.h"
#include "roll/view/panel/ExpressionLaneGrid.h"
#include "roll/view/panel/ExpressionPanelPainting.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Selected points take the same amber in every lane, whatever the lane's own colour.
const juce::Colour kSelectedPoint { 0xFFFBBF24 };
const juce::Colour kSelectedPointRing { 0xE6FBBF24 };
const float kDashes[] = { 4.0f, 3.0f };
// Must equal the sum of kDashes, 4 on and 3 off, or shifting a line by whole periods would make
// its dashes jump.
constexpr float kDashPeriod = 7.0f;
constexpr int kValueLinePercents[] = { 25, 50, 75, 100 };
/** Points this far outside the body are still looked at: a head that reaches into view. */
constexpr float kPointWindowSlack = 10.0f;

// Draws nothing when the start has reached or passed the end, so callers may hand in clamped
// positions.
void drawDashedExtension (juce::Graphics& g, float from, float to, float y)
{
    if (to > from)
        g.drawDashedLine ({ from, y, to, y }, kDashes, 2, 1.0f);
}
} // namespace

// Paints from back to front: background, grids and labels over the full area, then the curve,
// extensions, points and rubber band clipped to the body. Later layers cover earlier ones, so the
// order of the steps matters.
void PianoRollEditor::paintExpressionCurve (juce::Graphics& g)
{
    namespace Curves = ExpressionLaneCurves;

    // Points into ccLaneCache, so the cache must not change while this paint runs.
    const CcLane* shown = nullptr;

    for (const auto& lane : ccLaneCache)
        if (lane.id == view.expressionLaneIndex)
            shown = &lane;

    // A lane removed meanwhile leaves the body to whatever lies below it.
    if (shown == nullptr)
        return;

    const auto& lane = *shown;
    const auto& themes = ThemeStore::get();
    const auto border = themes.getBorderColour();
    const auto B = getExpressionPanelArea();
    const float bottom = B.getBottom();
    const float right = B.getRight();
    const auto c = juce::Colour (lane.colour);
    const auto geometry = getGeometry();

    // Starts at x 0 and runs to the component's right and bottom edges, so the label column left
    // of the body is covered too.
    fillExpressionBodyBackground (g, { 0.0f, B.getY(), static_cast<float> (getWidth()),
                                       static_cast<float> (getHeight()) - B.getY() });

    const auto barColour = expressionBarLineColour().withAlpha (0.5f);

    for (const auto& line : ExpressionLaneGrid::beatLines (geometry, B, view.tripletGrid, timeline.timeSigNumerator,
                                                           timeline.timeSigDenominator))
    {
        using Kind = ExpressionLaneGrid::LineKind;
        // Three strengths keep the grid readable: bars stand out most, beats less, and the finer
        // divisions least.
        g.setColour (line.kind == Kind::bar ? barColour : border.withAlpha (line.kind == Kind::beat ? 0.3f : 0.15f));
        // Truncating x to a whole pixel keeps the 1-px line sharp instead of smearing it over two
        // columns.
        g.fillRect (static_cast<float> (static_cast<int> (line.x)), B.getY(), 1.0f, B.getHeight());
    }

    g.setFont (VoiceStyle::juraMedium (9.0f));

    for (const int percent : kValueLinePercents)
    {
        // One whole-pixel y serves both line and label; the 12-px text box starts 6 px higher, so
        // the text is centred on its line.
        const auto y = static_cast<int> (expressionValueToY (percent / 100.0, B));
        g.setColour (border.withAlpha (0.4f));
        g.fillRect (B.getX(), static_cast<float> (y), B.getWidth(), 1.0f);
        g.setColour (themes.getBackgroundContrastShade());
        g.drawText (juce::String (percent) + "%", 2, y - 6, view.keyboardWidth - 4, 12,
                    juce::Justification::centredRight, false);
    }

    g.setColour (border.withAlpha (0.6f));
    // The factor is 6/11, halfway between the value-0 line at 1/11 and the top of the body. In a
    // body 110 px high these lie 60 and 10 px above the bottom.
    g.fillRect (B.getX(), static_cast<float> (static_cast<int> (bottom - B.getHeight() * 0.54545456f)), B.getWidth(), 1.0f);

    const float zeroY = bottom - B.getHeight() * 0.09090909f;
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // Darkens the strip under value 0, so the floor reads as lying outside the value range.
    g.fillRect (B.getX(), zeroY, B.getWidth(), bottom - zeroY);
    g.setColour (border.withAlpha (0.8f));
    g.fillRect (B.getX(), static_cast<float> (static_cast<int> (zeroY)), B.getWidth(), 1.0f);

    // Clipping starts only after the labels, which stand in the keyboard column, and ends when
    // this object goes out of scope.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (B.toNearestInt());

    const auto& points = lane.points;

    // A single point has no segment to sample, so its value is shown as a level line across the
    // whole body.
    if (points.size() == 1)
    {
        g.setColour (c.withAlpha (0.4f));
        g.fillRect (B.getX(), static_cast<float> (static_cast<int> (expressionValueToY (points.front().value, B))),
                    B.getWidth(), 1.0f);
    }
    else if (points.size() >= 2)
    {
        // This buffer is filled again for each LFO below, so the area and the main line must be
        // drawn before that loop.
        std::vector<juce::Point<float>> samples;
        Curves::sampleCcLaneCurve (lane, geometry, B, samples);

        if (! samples.empty())
        {
            // The area reaches down to the value-0 line, not into the floor band.
            auto area = expressionPolyline (samples);
            area.lineTo (samples.back().x, zeroY);
            area.lineTo (samples.front().x, zeroY);
            area.closeSubPath();
            g.setColour (c.withAlpha (0.08f));
            g.fillPath (area);

            // Strokes a fresh open path, since the closed area would also get lines down its sides
            // and along value 0.
            g.setColour (c.withAlpha (0.8f));
            g.strokePath (expressionPolyline (samples), juce::PathStrokeType (1.5f));
        }

        if (! timeline.isPlaying)
        {
            for (const auto& lfo : lane.lfos)
            {
                // Without generated points the LFO replaces nothing, so there is no curve beneath
                // it to show.
                if (lfo.generatedPoints.empty())
                    continue;

                Curves::sampleCcLfoBase (lane, lfo, geometry, B, samples);

                if (samples.empty())
                    continue;

                juce::Path dashed;
                // The dashed stroke comes back as an outline, which is why it is filled rather
                // than stroked.
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, expressionPolyline (samples), kDashes, 2);
                g.setColour (c.withAlpha ((juce::uint8) 0x73));
                g.fillPath (dashed);
            }
        }
    }

    if (! points.empty())
    {
        // The value held before the first point and after the last. A far-off end is brought into
        // view by whole dash periods, so the pattern stays put and only visible dashes are drawn.
        const float slackLeft = B.getX() - Curves::kEdgePixels;
        // Caps the left extension just past the edge when the first point lies far to the right,
        // so no long run of unseen dashes is built.
        const float slackRight = right + Curves::kEdgePixels;
        // Front and back are taken as the earliest and latest points, so the list must be in time
        // order.
        const float xf = geometry.beatToX (points.front().time);
        const float xl = geometry.beatToX (points.back().time);

        g.setColour (c.withAlpha (0.3f));

        if (B.getX() < xf)
            drawDashedExtension (g, B.getX(), std::min (xf, slackRight), expressionValueToY (points.front().value, B));

        if (right > xl)
            drawDashedExtension (g, Curves::dashStartNear (xl, slackLeft, kDashPeriod), right,
                                 expressionValueToY (points.back().value, B));
    }

    // Head size is in pixels, so the window is widened in pixels before its edges are converted to
    // beats.
    const auto window = Curves::pointWindow (points, geometry.xToBeat (B.getX() - kPointWindowSlack),
                                             geometry.xToBeat (right + kPointWindowSlack));
    // The stride follows the number of points in the window, not in the lane, so zooming in brings
    // thinned points back.
    const int stride = Curves::pointStride (window.count(), B.getWidth());
    const float ppb = geometry.getPixelsPerBeat();
    const auto& ex = expressionPanel;
    const auto ringColour = expressionPointOutlineColour (0xFF);

    // A point index means something only within its own lane, so each of these tests compares the
    // lane id as well.
    const auto isPressed = [&] (int k) {
        return ex.ccPointPressed && ex.ccPointPressedLaneId == lane.id && ex.ccPointPressedIndex == k;
    };
    const auto isSelected = [&] (int k) {
        return ex.ccSelectedPointsLaneId == lane.id && ex.ccSelectedPoints.count (k) > 0;
    };
    // Covers a dragged point with its direct neighbours, as dragging 5 lights 4, 5 and 6, and both
    // ends of a pressed segment.
    const auto isHighlighted = [&] (int k) {
        return (ex.ccPointDragActive && ex.ccPointDragLaneId == lane.id && std::abs (k - ex.ccPointDragIndex) < 2)
            || (ex.ccSegmentPressed && ex.ccSegmentPressedLaneId == lane.id
                && (k == ex.ccSegmentPressedIndex || k == ex.ccSegmentPressedIndex + 1));
    };

    // Points being worked on are reported through the predicate, so that thinning can spare them.
    for (const int k : Curves::drawnPoints (window, stride, [&] (int k) {
             return isPressed (k) || isSelected (k) || isHighlighted (k);
         }))
    {
        const bool pressed = isPressed (k);
        const bool selected = isSelected (k);
        const bool highlighted = isHighlighted (k);
        const auto& point = points[static_cast<size_t> (k)];
        const juce::Point<float> p { geometry.beatToX (point.time), expressionValueToY (point.value, B) };

        // Handles go down before the dot, so the dot covers the inner end of their lines; ppb
        // turns their beat offsets into pixels.
        if (pressed || selected || highlighted)
            drawExpressionHandles (g, point, p, ppb, B, c);

        const float r = pressed ? 6.0f : 4.5f;

        if (pressed)
        {
            // The halo is 3 px wider than the pressed dot, 9 px in radius, and is drawn first so
            // that the dot sits on top of it.
            g.setColour (c.withAlpha ((juce::uint8) 0x4C));
            g.fillEllipse (p.x - r - 3.0f, p.y - r - 3.0f, 2.0f * (r + 3.0f), 2.0f * (r + 3.0f));
        }

        const juce::Rectangle<float> dot (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
        // Selection wins over pressing: a selected point stays amber while held, and only its size
        // and halo show the press.
        g.setColour (selected ? kSelectedPoint : pressed ? c : c.withAlpha ((juce::uint8) 0xE6));
        g.fillEllipse (dot);
        g.setColour (selected ? kSelectedPointRing : ringColour);
        g.drawEllipse (dot, selected ? 2.0f : 1.0f);
    }

    // Comes last so the band lies over the points, still cut to the body by the clip above.
    if (ex.ccLassoActive)
        drawExpressionLasso (g, ex.ccLassoRect[0], ex.ccLassoRect[1], ex.ccLassoRect[2], ex.ccLassoRect[3]);
}
