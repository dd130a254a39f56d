/*
 * Shared drawing pieces for the panel's lanes: the background, skin-dependent colours, curve
 * handles, the lasso, marked spans and the path through sampled points. Colours that depend on the
 * skin are read from ThemeStore at each call, so nothing is cached here. drawExpressionHandles
 * places a point's handles and leaves the drawing of each to drawExpressionHandle.
 */
#include "roll/view/panel/ExpressionPanelPainting.h"

#include "roll/view/panel/ExpressionLaneMaps.h"
#include "ui/foundation/ThemeStore.h"

void fillExpressionBodyBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& themes = ThemeStore::get();
    const auto background = themes.getBackground();
    const bool light = themes.isCurrentSkinLight();

    const auto top = background.darker (light ? 0.02f : 0.1f);
    const auto bottom = background.darker (light ? 0.08f : 0.38f);

    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRect (area);
}

juce::Colour expressionBarLineColour()
{
    const auto& themes = ThemeStore::get();
    const auto background = themes.getBackground();
    // The line moves away from the background's own brightness, darker on a light skin and
    // brighter on a dark one, to stay visible on both.
    return themes.isCurrentSkinLight() ? background.darker (0.12f) : background.brighter (0.1f);
}

juce::Colour expressionValueLabelColour()
{
    return juce::Colour (ThemeStore::get().isCurrentSkinLight() ? 0xE6111111u : 0xE6F1F5F9u);
}

juce::Colour expressionPointOutlineColour (juce::uint8 alpha)
{
    const auto opaque = juce::Colour (ThemeStore::get().isCurrentSkinLight() ? 0xFF111111u : 0xFFF1F5F9u);
    return opaque.withAlpha (alpha);
}

void drawExpressionHandle (juce::Graphics& g, juce::Point<float> point, juce::Point<float> handle,
                           juce::Colour laneColour)
{
    constexpr float halfDiagonal = 3.5f;

    g.setColour (laneColour.withAlpha ((juce::uint8) 0x80));
    g.drawLine ({ point, handle }, 1.0f);

    juce::Path diamond;
    diamond.startNewSubPath (handle.x, handle.y - halfDiagonal);
    diamond.lineTo (handle.x + halfDiagonal, handle.y);
    diamond.lineTo (handle.x, handle.y + halfDiagonal);
    diamond.lineTo (handle.x - halfDiagonal, handle.y);
    diamond.closeSubPath();

    g.setColour (laneColour.withAlpha ((juce::uint8) 0xCC));
    g.fillPath (diamond);
}

void drawExpressionHandles (juce::Graphics& g, const CurvePoint& point, juce::Point<float> at, float xScale,
                            juce::Rectangle<float> body, juce::Colour laneColour)
{
    // Handles are stored as offsets from their point: xScale turns dx into pixels, and dy is
    // subtracted because screen y grows downwards. In a body 110 px high, dy = 0.1 lies 10 px
    // above the point.
    const auto handleAt = [&] (double dx, double dy) {
        return juce::Point<float> (at.x + static_cast<float> (dx) * xScale,
                                   at.y - ExpressionLaneMaps::expressionValueToHeight (dy, body));
    };

    // A handle with both offsets zero would sit on the point itself, so it is not drawn; one
    // non-zero offset is enough.
    if (point.handleInX != 0.0 || point.handleInY != 0.0)
        drawExpressionHandle (g, at, handleAt (point.handleInX, point.handleInY), laneColour);

    if (point.handleOutX != 0.0 || point.handleOutY != 0.0)
        drawExpressionHandle (g, at, handleAt (point.handleOutX, point.handleOutY), laneColour);
}

void drawExpressionLasso (juce::Graphics& g, float x0, float y0, float x1, float y1)
{
    // Sorting the corners lets the lasso be dragged in any direction: (50, 80) to (20, 30) gives
    // left 20, top 30, right 50, bottom 80.
    const auto area = juce::Rectangle<float>::leftTopRightBottom (std::min (x0, x1), std::min (y0, y1),
                                                                  std::max (x0, x1), std::max (y0, y1));
    g.setColour (juce::Colour (0x30FBBF24));
    g.fillRect (area);
    g.setColour (juce::Colour (0x90FBBF24));
    g.drawRect (area, 1.0f);
}

void drawExpressionSpan (juce::Graphics& g, float from, float to, float top, float height, juce::Colour fill,
                         juce::Colour edge)
{
    g.setColour (fill);
    g.fillRect (from, top, to - from, height);
    g.setColour (edge);
    // Edges are cut to whole pixels so that each fills one sharp column: from = 10.7 draws at 10,
    // while the fill keeps its fractional start.
    g.fillRect (static_cast<float> (static_cast<int> (from)), top, 1.0f, height);
    g.fillRect (static_cast<float> (static_cast<int> (to)), top, 1.0f, height);
}

juce::Path expressionPolyline (const std::vector<juce::Point<float>>& points)
{
    juce::Path path;
    // Room for three numbers per point, a marker with x and y, so the path need not grow while it
    // is built.
    path.preallocateSpace (static_cast<int> (points.size()) * 3 + 4);
    // Needs at least one point, so callers check for an empty list first; the sample functions
    // return one for a curve out of view.
    path.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);

    return path;
}
