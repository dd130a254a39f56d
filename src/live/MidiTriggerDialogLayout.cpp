/*
 * Computes the dialog's rectangles from its size, its lists and the scroll offsets, keeping no
 * state and painting nothing. Constants are nominal pixels that get multiplied by the scale s,
 * whereas w and h arrive already scaled; the matrix, its header and the footer are measured up
 * from h. matrixHeight() feeds both dialogHeight() and layout(), and routeLayout() takes such a
 * nominal height as its matrix argument, so the three agree on where the matrix starts. The
 * remaining functions limit the route scroll and produce the position and sync texts.
 */
#include "live/MidiTriggerDialogLayout.h"

#include <algorithm>
#include <cmath>

namespace MidiTriggerDialogLayout
{
namespace
{
// Matches the 24 by which matrixPanel starts above the matrix height, so the cue list ends exactly
// where the panel begins.
constexpr float kListBottomGap = 24.0f;
constexpr float kListTail = 32.0f;  // room under the last row for "+ Add Trigger"
constexpr float kHeaderRows = 74.0f + 32.0f + 24.0f + 12.0f;
/** Bars beyond this are not reachable in a sketch; holding them here keeps the integer exact. */
constexpr double kLargestBar = 1.0e15;
} // namespace

// In nominal pixels, before scaling. The rows stop adding height at kMaxRouteRows, beyond which
// they scroll; an open matrix without routes still takes 54.
float matrixHeight (int routes, bool matrixOpen) noexcept
{
    if (! matrixOpen)
        return kClosedMatrix;

    return std::min (kMaxRouteRows, (float) std::max (0, routes) * kRouteRow) + 24.0f + 30.0f;
}

// An empty list keeps the room of one row. The cap applies before the scale, so the greatest
// height in real pixels grows with the scale.
int dialogHeight (int cues, int routes, bool matrixOpen, float scale) noexcept
{
    const float nominal = (float) std::max (1, cues) * kRowPitch + kHeaderRows + matrixHeight (routes, matrixOpen);
    return (int) (std::min (kMaxHeight, nominal) * scale);
}

int dialogWidth (float scale) noexcept
{
    return (int) (kWidth * scale);
}

Layout layout (float w, float h, const std::vector<TriggerCue>& cues, int routes, bool matrixOpen, float s,
               float askedScroll)
{
    Layout l;
    l.scale = s;
    l.matrix = matrixHeight (routes, matrixOpen);
    const float m = l.matrix * s;
    const auto r = [s] (float x, float y, float width, float height) { return Rect (x * s, y * s, width * s, height * s); };

    l.bounds = { 0.0f, 0.0f, w, h };
    l.title = { 14 * s, 10 * s, w - 56 * s, 24 * s };
    l.closeButton = { w - 38 * s, 10 * s, 24 * s, 24 * s };
    l.popOutButton = { w - 66 * s, 10 * s, 24 * s, 24 * s };
    l.loopLabel = r (14, 36, 130, 22);
    l.loopToggle = r (144, 37, 46, 20);
    l.monoPoly = { w - 114 * s, 37 * s, 100 * s, 20 * s };
    l.triggersCaption = { 14 * s, 60 * s, w - 28 * s, 12 * s };
    // The height is held at 0, so a dialog too short for its list gets an empty rectangle, which
    // no press can hit.
    l.cueList = { kEdge * s, kListTop * s, w - 2 * kEdge * s, std::max (0.0f, h - m - kListBottomGap * s - kListTop * s) };
    // The 1 pixel inset at each side is deliberately unscaled here, while the bottom edge works
    // out at h - s.
    l.matrixPanel = { 1.0f, h - m - 24 * s, w - 2.0f, m + 23 * s };
    l.matrixHeader = { 14 * s, h - m - 18 * s, w - 28 * s, 18 * s };
    l.footer = { 14 * s, h - 18 * s, w - 28 * s, 14 * s };

    const int n = (int) cues.size();
    // Includes the tail under the last row, so that scrolling to the end brings the add button
    // into view.
    const float content = ((float) n * kRowPitch + kListTail) * s;
    l.maxScroll = std::max (0.0f, content - l.cueList.getHeight());
    // Also corrects an offset left too large when cues were deleted or the dialog grew.
    l.cueScroll = juce::jlimit (0.0f, l.maxScroll, askedScroll);

    const float right = w - kEdge * s;
    l.rows.reserve ((size_t) n);

    // Every cue gets a row, even one scrolled out of sight, so that an index into rows is also an
    // index into cues. Callers have to test cueList themselves.
    for (int i = 0; i < n; ++i)
    {
        const auto& cue = cues[(size_t) i];
        const float y = kListTop * s + (float) i * kRowPitch * s - l.cueScroll;
        Row row;
        row.row = { kEdge * s, y, w - 2 * kEdge * s, kRowHeight * s };
        row.muteDot = { 24 * s, y + 7 * s, 16 * s, 16 * s };
        row.name = { 46 * s, y + 3 * s, 180 * s, 24 * s };
        row.learnZone = { right - 120 * s, y + 4 * s, 60 * s, 22 * s };
        row.deleteButton = { right - 42 * s, y + 5 * s, 22 * s, 20 * s };
        row.captionY = y + 27 * s;
        row.captionHeight = 10 * s;
        row.noteBox = { 22 * s, y + 38 * s, 74 * s, 20 * s };

        // Left empty for an any-key cue; the position boxes then start 30 further left, at 102
        // instead of 132, to close the gap.
        if (! cue.anyKey)
            row.octBox = { 107 * s, y + 41 * s, 18 * s, 18 * s };

        const float x0 = cue.anyKey ? 102.0f : 132.0f;
        row.start = { x0 * s, y + 38 * s, 66 * s, 20 * s };
        row.end = { (x0 + 72) * s, y + 38 * s, 66 * s, 20 * s };
        row.loopBack = { (x0 + 144) * s, y + 38 * s, 66 * s, 20 * s };
        row.sync = { (x0 + 216) * s, y + 38 * s, 50 * s, 20 * s };
        l.rows.push_back (row);
    }

    // Centred by working in nominal pixels (w / s) and scaling the result. At the cue limit the
    // rectangle stays empty, so the button cannot be hit.
    if (n < TriggerCue::kMaxCues)
        l.addTrigger = { (14 + (w / s - 28 - kAddTriggerWidth) / 2) * s,
                         kListTop * s + (float) n * kRowPitch * s + 4 * s - l.cueScroll, kAddTriggerWidth * s, 24 * s };

    return l;
}

RouteLayout routeLayout (float w, float h, float matrix, const std::vector<TriggerModRoute>& routes, float s,
                         float routeScroll)
{
    RouteLayout l;
    const int n = (int) routes.size();
    // The same height as the top of matrixHeader in layout(); the two must move together.
    const float top = h - matrix * s - 18.0f * s;
    const float visible = std::min (kMaxRouteRows, (float) n * kRouteRow) * s;
    l.addRoute = { kEdge * s, top + 20.0f * s, kAddRouteWidth * s, 18.0f * s };
    l.list = { kEdge * s, top + 42.0f * s, w - 2.0f * kEdge * s, visible };
    l.content = (float) n * kRouteRow * s;
    l.scroll = l.content > visible ? juce::jlimit (0.0f, l.content - visible, routeScroll) : 0.0f;
    // Sized for all routes up front: rows outside the list are skipped below and stay empty, which
    // keeps the indices equal to the route indices and makes hidden rows impossible to hit.
    l.rows.resize ((size_t) n);

    // The width left for the anchor slider once 24 nominal pixels are kept free at the right. If
    // it does not exceed kAnchorMinRoom, the row gets no slider.
    const float anchorRoom = (w - kEdge * s) - kAnchorLeft * s - 24.0f * s;

    for (int i = 0; i < n; ++i)
    {
        const float y = l.list.getY() + kRouteRow * s * (float) i - l.scroll;

        // Skips only rows wholly outside the list; a partly visible row keeps its full rectangles.
        if (y + kRouteRow * s < l.list.getY() || y > l.list.getBottom())
            continue;

        auto& row = l.rows[(size_t) i];
        row.row = { kEdge * s, y, w - 2.0f * kEdge * s, kRouteRow * s };
        row.source = { kEdge * s, y + 3.0f * s, kSourceCellWidth * s, 28.0f * s };
        row.arrow = { 182.0f * s, y, 20.0f * s, kRouteRow * s };
        row.target = { 202.0f * s, y + 3.0f * s, kTargetCellWidth * s, 28.0f * s };
        row.curve = { 298.0f * s, y + 4.0f * s, kCurveCellWidth * s, 26.0f * s };
        row.overrideSwitch = { 342.0f * s, y + 5.0f * s, 2.0f * kSwitchHalfWidth * s, 24.0f * s };
        row.remove = { w - 34.0f * s, y + 4.0f * s, 20.0f * s, 26.0f * s };

        if (! routes[(size_t) i].overrideMode && anchorRoom > kAnchorMinRoom * s)
            row.anchor = { kAnchorLeft * s, y + 5.0f * s, std::min (kAnchorWidth * s, anchorRoom), 24.0f * s };
    }

    if (l.content > visible && visible > 0.0f)
    {
        // The thumb takes the visible share of the track. With 400 of content and 200 visible it
        // is 100 high, and at the full scroll of 200 it sits 100 down, ending at the list's
        // bottom.
        const float thumbHeight = visible / l.content * visible;
        l.thumb = { w - (kEdge + 3.0f) * s, l.list.getY() + l.scroll / (l.content - visible) * (visible - thumbHeight),
                    3.0f * s, thumbHeight };
    }

    return l;
}

float scrolledRoutes (float routeScroll, float wheelDeltaY, int routes, float s) noexcept
{
    const float content = (float) std::max (0, routes) * kRouteRow * s;
    const float room = kMaxRouteRows * s;

    // When everything fits, the offset comes back unchanged, so the caller sees no difference and
    // skips the repaint. Otherwise the limits are those routeLayout() applies.
    if (content <= room)
        return routeScroll;

    return juce::jlimit (0.0f, content - room, routeScroll - wheelDeltaY * kRouteWheelPixels * s);
}

// Bars and beats count from 1, and a beat is one denominator unit. In 6/8 a bar is 3 quarter notes
// and a unit 0.5, so position 9.5 lies 0.5 into the fourth bar and reads "4:2.0". Flooring keeps
// positions before the start in order: -1 in 4/4 reads "0:4.0".
juce::String formatBarBeat (double beat, double barOffset, int numerator, int denominator)
{
    const int den = denominator > 0 ? denominator : 4;
    const int num = numerator > 0 ? numerator : 4;
    const double b = num * 4.0 / den;
    const double u = 4.0 / den;
    double x = beat + barOffset;

    // Infinity or NaN must not reach the integer conversion below, where the result would be
    // undefined.
    if (! std::isfinite (x))
        x = 0.0;

    const double bars = juce::jlimit (-kLargestBar, kLargestBar, std::floor (x / b));
    const auto bar = (juce::int64) bars;
    return juce::String (bar + 1) + ":" + juce::String ((x - b * bars) / u + 1.0, 1);
}

// Out-of-range values take the nearest end: negative ones read "Off", those above 7 "32 bar".
juce::String syncLabel (int sync)
{
    static const char* const labels[] = { "Off", "2 beat", "1 bar", "2 bar", "4 bar", "8 bar", "16 bar", "32 bar" };
    return labels[juce::jlimit (0, 7, sync)];
}
} // namespace MidiTriggerDialogLayout
