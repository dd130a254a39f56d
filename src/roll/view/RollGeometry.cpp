/*
 * Holds the parts of the beat and pitch mapping that need rounding, clamping or easing. Each
 * result is computed afresh from the plain fields, with nothing cached between calls. The eased
 * panel height shortens the grid area, and the pre-roll sets the lower limit of the beat scroll.
 */
#include "roll/view/RollGeometry.h"

#include <algorithm>
#include <cmath>

RollGeometry RollGeometry::withWholePixelScroll() const noexcept
{
    auto g = *this;
    g.wholePixelScroll = true;

    // The scroll the rounded pixels stand for, so that whoever reads scrollX and scrollY directly
    // places things where beatToX and pitchToY do, to a thousandth of a pixel.
    if (const double ppb = getPixelsPerBeat(); ppb > 0.0 && std::isfinite (ppb))
        g.scrollX = static_cast<float> (g.getScrollPixelsX() / ppb);

    // A row height of zero (height equal to gridTop) leaves scrollY as it was, since there is
    // nothing to divide by.
    if (const double rowH = getRowHeight(); rowH > 0.0 && std::isfinite (rowH))
        g.scrollY = static_cast<float> (g.getScrollPixelsY() / rowH);

    return g;
}

int RollGeometry::yToPitch (float y) const noexcept
{
    // Rows down from pitch 127: with gridTop 100, 10 px rows and scrollY 55, y 125 gives 57.5, so
    // pitch 70.
    const float r = wholePixelScroll ? static_cast<float> ((static_cast<double> (y - gridTop) + getScrollPixelsY()) / getRowHeight())
                                     : (y - gridTop) / getRowHeight() + scrollY;
    // Bounded before the cast, because converting a float outside int's range is undefined.
    const auto k = static_cast<int> (std::max (-1.0e9f, std::min (1.0e9f, r)));
    return juce::jlimit (0, 127, 127 - k);
}

int RollGeometry::getEasedPanelHeight() const noexcept
{
    // The ruler eases with the body: a quarter open, 150 + 18 px gives 0.15625 x 168, rounded to
    // 26.
    const double a = expressionPanelAnim;
    return static_cast<int> (std::lround ((3.0 - 2.0 * a) * a * a * (expressionPanelHeight + kPanelRulerHeight)));
}

juce::Rectangle<float> RollGeometry::getGridArea() const noexcept
{
    const float gridHeight = height - static_cast<float> (laneStripHeight) - gridTop
                           - static_cast<float> (getEasedPanelHeight());
    return { keyboardWidth, gridTop, width - keyboardWidth, gridHeight };
}

float RollGeometry::clampScrollPitch (float v) const noexcept
{
    // At zoomY 5.12, 25 rows show and the scroll may run from -6.25 to 109.25.
    const float rows = getVisibleRowCount();
    const float slack = rows * 0.25f;
    float lo = -slack;
    float hi = 128.0f - rows + slack;

    // Zoomed out below half a screen per 128 rows the range closes up: keep it centred.
    if (lo > hi)
        lo = hi = (lo + hi) * 0.5f;

    return juce::jlimit (lo, hi, v);
}

float RollGeometry::getPreRollBeats() const noexcept
{
    return viewBeforeBarOne ? getVisibleBeatSpan() * 0.25f : 0.0f;
}

float RollGeometry::clampScrollBeat (float v, float maxScroll) const noexcept
{
    const float p = getPreRollBeats();

    if (v < -p)
        return -p;

    // The inner max keeps the upper limit from passing below the lower: with a pre-roll of 8 and
    // maxScroll -20, the result is -8.
    return std::min (v, std::max (maxScroll, -p));
}

juce::Rectangle<int> RollGeometry::getNavigatorMarkerRect (double beat, int timelineLength, int barStripHeight,
                                                           int navigatorStripHeight) const noexcept
{
    const auto length = static_cast<double> (timelineLength);

    if (length < 0.01 || beat < 0.0 || beat > length)
        return {};

    const float fraction = static_cast<float> (beat / length);
    // The final 2 px centre the 5 px marker on its beat.
    const int x = static_cast<int> (fraction * (width - keyboardWidth - 36.0f) + keyboardWidth + 18.0f) - 2;
    return { x, barStripHeight, 5, navigatorStripHeight };
}

//==================================================================================================
RollHeaderLayout RollHeaderLayout::compute (float uiScale, bool showNavigator, bool navigatorFloating) noexcept
{
    // Bands are truncated before they are summed, so gridTop meets their edges: a scale of 1.25
    // with the docked navigator gives 32 + 65 + 22 = 119.
    RollHeaderLayout layout;
    layout.rulerHeight = static_cast<int> (uiScale * 26.0f);
    layout.barStripHeight = static_cast<int> (uiScale * 52.0f);
    layout.navigatorStripHeight = showNavigator && ! navigatorFloating ? 22 : 0;
    layout.gridTop = layout.rulerHeight + layout.barStripHeight + layout.navigatorStripHeight;
    return layout;
}

int laneStripHeightForScale (float uiScale) noexcept
{
    // 40 x max (1, 1 + (s - 1) x 0.4), written so that 150 % and 200 % land exactly on 48 and 56
    // instead of a hair below them before the truncation.
    return static_cast<int> (40.0 + std::max (0.0, 16.0 * (static_cast<double> (uiScale) - 1.0)));
}
