/*
 * Turns pointer gestures into edits of a time-sorted list of curve points and draws the result
 * over a grid. A press decides what the gesture works on and stores it in selectedIndex, dragging
 * and handleMode; drags read these fields, and the release resets the drag flags but keeps the
 * selection. Painting and hit testing share the same value-to-pixel mapping, so a change to the
 * vertical margins must be made in both directions of it. The link toggle can be clicked only once
 * it has been painted, because painting is what sets its rectangle.
 */
#include "ui/foundation/WaveformCanvas.h"

#include "model/CurveEval.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Hit radii at 100 % scale, in pixels.
constexpr float kPullHandlesRadius = 10.0f;
constexpr float kRemoveRadius = 12.0f;
constexpr float kHandleGrabRadius = 8.0f;
constexpr float kPointGrabRadius = 10.0f;
// Shift-dragging a handle locks an axis once the mouse has moved this far.
constexpr float kAxisLockDistance = 4.0f;

// Interior points stay this far (in cycle time) from their neighbours so that no two share a time.
constexpr double kNeighbourGap = 0.005;
// New points keep clear of the end points' times.
constexpr double kMinAddTime = 0.01;
constexpr double kMaxAddTime = 0.99;
// The longest reach of a handle on either side of its point, as a fraction of the cycle.
constexpr double kMaxHandleX = 0.25;
// A pull-handles click on a sharp point starts from handles too short to see, so that the drag
// has a pair to stretch; released without a drag they are removed again.
constexpr double kTinyHandleX = 0.001;
constexpr double kDoubleClickHandleX = 0.08;

// Colours are ARGB, so the leading byte is the opacity: the handles at 0x80 let the curve show
// through about half.
const juce::Colour kBackground { 0xff050508 };
const juce::Colour kBorder { 0xff252530 };
const juce::Colour kHandleColour { 0x80ffffff };
const juce::Colour kLinkBoxFill { 0xc0080c14 };
const juce::Colour kLinkBoxOutline { 0xff334155 };
const juce::Colour kLinkOn { 0xff22c55e };
const juce::Colour kLinkOff { 0x9994a3b8 };

float uiScaleFactor()
{
    return VoiceStyle::uiScale();
}

bool isWithin (juce::Point<float> a, juce::Point<float> b, float radius) noexcept
{
    return a.getDistanceFrom (b) <= radius;
}

// Zero offsets on both sides put the handle ends back on the point itself.
void clearHandles (CurvePoint& p) noexcept
{
    p.handleInX = p.handleInY = p.handleOutX = p.handleOutY = 0.0;
}
} // namespace

//==============================================================================
WaveformCanvas::WaveformCanvas()
    : accentColour (ThemeStore::get().getAccent())
{
    setPoints (makeDefaultSinePoints());
}

// Clearing dragging matters when the list is replaced while a button is held: later pointerDrag
// calls then do nothing instead of moving a point of the new list. The constructor comes through
// here before a listener can be set, and calling an empty std::function would throw, hence the
// check before onChange.
void WaveformCanvas::setPoints (CurvePointList newPoints)
{
    points = std::move (newPoints);
    sortPoints();
    selectedIndex = -1;
    dragging = false;
    repaint();

    if (onChange)
        onChange();
}

void WaveformCanvas::setPointsKeepingSelection (CurvePointList newPoints)
{
    const int kept = selectedIndex;
    points = std::move (newPoints);
    sortPoints();
    // The selection is kept by index, not by matching points. Index 3 survives in a list of five
    // points but becomes -1 in a list of three.
    selectedIndex = kept < static_cast<int> (points.size()) ? kept : -1;
    dragging = false;
    repaint();

    if (onChange)
        onChange();
}

void WaveformCanvas::flipHorizontally()
{
    for (auto& p : points)
    {
        // The incoming handle is saved first because it is overwritten before the outgoing one
        // needs it. The handles swap sides and change the sign of their time offset, while the
        // value offset stays: a point at 0.2 with an outgoing handle (0.1, 0.3) ends at 0.8 with
        // an incoming handle (-0.1, 0.3).
        const double oldInX = p.handleInX, oldInY = p.handleInY;
        p.time = 1.0 - p.time;
        p.handleInX = -p.handleOutX;
        p.handleInY = p.handleOutY;
        p.handleOutX = -oldInX;
        p.handleOutY = oldInY;
    }

    // Mirroring reverses the time order, which the end-point and neighbour rules depend on. The
    // old index would now name a different point, so the selection is dropped.
    sortPoints();
    selectedIndex = -1;
    changed();
}

//==============================================================================
bool WaveformCanvas::hasSelection() const noexcept
{
    return selectedIndex >= 0 && selectedIndex < static_cast<int> (points.size());
}

double WaveformCanvas::valueRange() const noexcept
{
    // An empty range would divide by zero everywhere; treat it as a unit range.
    const double range = maxValue - minValue;
    return range != 0.0 ? range : 1.0;
}

double WaveformCanvas::pixelsPerValue() const noexcept
{
    // At a height of 200 and a range of -1 to 1 this gives 0.9 * 200 / 2 = 90 pixels per unit.
    return 0.9 * getHeight() / valueRange();
}

float WaveformCanvas::widthForMaths() const noexcept
{
    // At least 1, so that dividing by it works before the component has been given a size.
    return static_cast<float> (juce::jmax (1, getWidth()));
}

float WaveformCanvas::valueToY (double value) const noexcept
{
    const double h = getHeight();
    // A 5 % margin is left at the top and bottom. With a height of 200 and a range of -1 to 1, the
    // value 1 lies at y = 10, 0 at 100 and -1 at 190.
    return static_cast<float> (h - 0.05 * h - 0.9 * h * (value - minValue) / valueRange());
}

double WaveformCanvas::yToValue (float y) const noexcept
{
    const double h = juce::jmax (1, getHeight());
    // The inverse of valueToY: at a height of 200, y = 10 gives -1 + (190 - 10) / 180 * 2 = 1.
    // Positions in the margins give values outside the range, so callers clamp.
    return minValue + (h - 0.05 * h - y) / (0.9 * h) * valueRange();
}

juce::Point<float> WaveformCanvas::pointPosition (const CurvePoint& point) const noexcept
{
    return { static_cast<float> (getWidth() * point.time), valueToY (point.value) };
}

juce::Point<float> WaveformCanvas::handlePosition (const CurvePoint& point, int side) const noexcept
{
    const auto centre = pointPosition (point);
    const double hx = side > 0 ? point.handleOutX : point.handleInX;
    const double hy = side > 0 ? point.handleOutY : point.handleInY;
    // Handles are stored as offsets from their point in time and value. Screen y grows downwards,
    // so a positive value offset is subtracted.
    return { static_cast<float> (centre.x + getWidth() * hx),
             static_cast<float> (centre.y - pixelsPerValue() * hy) };
}

void WaveformCanvas::sortPoints()
{
    // A stable sort keeps points with equal times in the order they were given.
    std::stable_sort (points.begin(), points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}

void WaveformCanvas::changed()
{
    repaint();

    if (onChange)
        onChange();
}

//==============================================================================
void WaveformCanvas::pointerDown (juce::Point<float> position, juce::ModifierKeys mods)
{
    // The tests below run in a fixed order and the first that applies ends the press: pull out
    // handles, remove a point, grab a handle, toggle the link, grab a point, add a point. Moving
    // one changes which target wins where they overlap.
    const float s = uiScaleFactor();
    const int count = static_cast<int> (points.size());

    // Pull out handles: middle button, or Alt with the left button.
    if (mods.isMiddleButtonDown() || (mods.isLeftButtonDown() && mods.isAltDown()))
    {
        for (int i = 0; i < count; ++i)
        {
            if (! isWithin (position, pointPosition (points[(size_t) i]), kPullHandlesRadius * s))
                continue;

            selectedIndex = i;
            dragging = true;
            // The drag steers the outgoing handle, and the incoming one mirrors it unless the pair
            // is broken. handlesFromClick records that Alt may be held just to start this gesture,
            // so dragHandle does not take it as a request to break the pair.
            handleMode = 1;
            handlesFromClick = true;
            handleMoved = false;
            axisLocked = false;
            dragStart = position;

            auto& p = points[(size_t) i];

            if (! p.hasHandles())
            {
                p.handleInX = -kTinyHandleX;
                p.handleOutX = kTinyHandleX;
            }

            repaint();
            return;
        }

        return;
    }

    // Remove an interior point; the two end points always stay.
    if (mods.isRightButtonDown() && count > 2)
    {
        // The range leaves out index 0 and the last index, so with three points only index 1 can
        // be removed. Going backwards picks the point painted on top when several are in reach.
        for (int i = count - 2; i >= 1; --i)
        {
            if (isWithin (position, pointPosition (points[(size_t) i]), kRemoveRadius * s))
            {
                points.erase (points.begin() + i);
                selectedIndex = -1;
                changed();
                return;
            }
        }

        return;
    }

    // Grab a handle of the selected point.
    if (hasSelection() && points[(size_t) selectedIndex].hasHandles())
    {
        const auto& p = points[(size_t) selectedIndex];

        // The outgoing handle is tried first and wins where both are in reach. Handles come before
        // points, so one lying over another point can still be grabbed.
        for (int side : { 1, -1 })
        {
            if (isWithin (position, handlePosition (p, side), kHandleGrabRadius * s))
            {
                handleMode = side;
                dragging = true;
                dragStart = position;
                axisLocked = false;
                return;
            }
        }
    }

    if (mods.isLeftButtonDown() && ! linkIconBounds.isEmpty() && linkIconBounds.contains (position))
    {
        endpointsLinked = ! endpointsLinked;

        // When the link is switched on, the first point's value wins and the last point takes it
        // over.
        if (endpointsLinked && points.size() >= 2)
            points.back().value = points.front().value;

        changed();
        return;
    }

    handleMode = 0;

    // Backwards again, so that the point painted last is the one grabbed.
    for (int i = count - 1; i >= 0; --i)
    {
        if (isWithin (position, pointPosition (points[(size_t) i]), kPointGrabRadius * s))
        {
            selectedIndex = i;
            dragging = true;
            repaint();
            return;
        }
    }

    if (! mods.isLeftButtonDown())
        return;

    // In a canvas 400 wide, a click at x = 100 gives the time 0.25, while one at x = 2 gives 0.005
    // and is raised to 0.01.
    const double t = juce::jlimit (kMinAddTime, kMaxAddTime, position.x / (double) widthForMaths());
    const double v = juce::jlimit (minValue, maxValue, yToValue (position.y));
    points.emplace_back (t, v);
    sortPoints();

    selectedIndex = -1;

    // Sorting may have moved the new point away from the end of the list, so its index is looked
    // up by time.
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (std::abs (points[i].time - t) <= 0.001)
        {
            selectedIndex = static_cast<int> (i);
            break;
        }
    }

    // With handleMode at 0, the same press can go straight on to drag the new point.
    dragging = true;
    changed();
}

void WaveformCanvas::pointerDrag (juce::Point<float> position, juce::ModifierKeys mods)
{
    if (! dragging || ! hasSelection())
        return;

    if (handleMode != 0)
        dragHandle (position, mods);
    else
        dragPoint (position, mods);

    changed();

    if (onPointDragged)
    {
        // Reports the stored time and value, after snapping and clamping, rather than the raw
        // pointer position.
        const auto& p = points[(size_t) selectedIndex];
        onPointDragged (selectedIndex, p.time, p.value);
    }
}

void WaveformCanvas::dragHandle (juce::Point<float> position, juce::ModifierKeys mods)
{
    auto& p = points[(size_t) selectedIndex];
    const auto centre = pointPosition (p);

    // Converts the pointer's distance from the point into handle units. In a canvas of 400 x 200
    // with a range of -1 to 1, a pointer 40 pixels to the right and 45 above gives dx = 0.1 and dy
    // = 45 / 90 = 0.5.
    double dx = (position.x - centre.x) / (double) widthForMaths();
    double dy = -(position.y - centre.y) / pixelsPerValue();

    if (mods.isShiftDown())
    {
        const auto moved = position - dragStart;
        const float threshold = kAxisLockDistance * uiScaleFactor();

        // The axis is chosen once, from the larger movement since the press, and then held while
        // Shift stays down; a tie goes to horizontal. Until the threshold is passed the handle
        // moves freely.
        if (! axisLocked && (std::abs (moved.x) > threshold || std::abs (moved.y) > threshold))
        {
            axisLocked = true;
            lockHorizontal = std::abs (moved.y) <= std::abs (moved.x);
        }

        if (axisLocked)
        {
            if (lockHorizontal)
                dy = 0.0;
            else
                dx = handleMode > 0 ? kTinyHandleX : -kTinyHandleX;
        }
    }
    else
    {
        axisLocked = false;
    }

    // The flag stays set when Alt is released, so the rest of the drag moves one side only.
    if (mods.isAltDown() && ! handlesFromClick)
        p.handlesBroken = true;

    if (handleMode > 0)
    {
        // The outgoing handle never points back in time; its value offset is not limited. The
        // mirrored side copies the clamped result, so dx = 0.4 gives 0.25 here and -0.25 on the
        // incoming side.
        p.handleOutX = juce::jlimit (0.0, kMaxHandleX, dx);
        p.handleOutY = dy;

        if (! p.handlesBroken)
        {
            p.handleInX = -p.handleOutX;
            p.handleInY = -p.handleOutY;
        }
    }
    else
    {
        p.handleInX = juce::jlimit (-kMaxHandleX, 0.0, dx);
        p.handleInY = dy;

        if (! p.handlesBroken)
        {
            p.handleOutX = -p.handleInX;
            p.handleOutY = -p.handleInY;
        }
    }

    // Tells pointerUp that this was a drag, so pulled-out handles are kept.
    handleMoved = true;
}

void WaveformCanvas::dragPoint (juce::Point<float> position, juce::ModifierKeys mods)
{
    double t = position.x / (double) widthForMaths();
    double v = juce::jlimit (minValue, maxValue, yToValue (position.y));

    if (mods.isShiftDown())
    {
        // With a range of -1 to 1 and 8 divisions the step is 0.25, so 0.3 snaps to 0.25. Times
        // snap the same way: 0.3 * 8 = 2.4 rounds to 2, which is 0.25. Division counts below 1 are
        // treated as 1 to avoid dividing by zero.
        const double step = valueRange() / juce::jmax (1, yDivisions);
        v = juce::jlimit (minValue, maxValue, minValue + std::round ((v - minValue) / step) * step);

        const double columns = juce::jmax (1, xDivisions);
        t = juce::jlimit (0.0, 1.0, std::round (t * columns) / columns);
    }

    const int last = static_cast<int> (points.size()) - 1;
    auto& p = points[(size_t) selectedIndex];

    if (selectedIndex == 0 || selectedIndex == last)
    {
        // End points keep their times: the cycle always spans 0..1.
        p.value = v;

        // Either end can be dragged, and the other follows.
        if (endpointsLinked)
        {
            points.front().value = v;
            points.back().value = v;
        }

        return;
    }

    // An interior point has a neighbour on both sides, so these indices exist. Between neighbours
    // at 0.25 and 0.5 the time is held to 0.255 to 0.495, which keeps the list sorted and
    // selectedIndex valid without a new sort. The limit also applies after snapping: a time
    // snapped to 0.25 here ends at 0.255.
    const double lower = points[(size_t) selectedIndex - 1].time + kNeighbourGap;
    const double upper = points[(size_t) selectedIndex + 1].time - kNeighbourGap;
    p.value = v;
    p.time = t < lower ? lower : juce::jmin (t, upper);
}

void WaveformCanvas::pointerUp()
{
    if (handlesFromClick && ! handleMoved && hasSelection())
    {
        clearHandles (points[(size_t) selectedIndex]);
        changed();
    }

    dragging = false;
    handleMode = 0;
    handlesFromClick = false;
    axisLocked = false;
}

void WaveformCanvas::pointerDoubleClick()
{
    // The presses of a double click reach pointerDown first, so the point toggled is the one they
    // selected, or the one they just added.
    if (! hasSelection())
        return;

    auto& p = points[(size_t) selectedIndex];

    if (p.hasHandles())
    {
        clearHandles (p);
    }
    else
    {
        p.handleInX = -kDoubleClickHandleX;
        p.handleOutX = kDoubleClickHandleX;
    }

    changed();
}

void WaveformCanvas::mouseDown (const juce::MouseEvent& e)         { pointerDown (e.position, e.mods); }
void WaveformCanvas::mouseDrag (const juce::MouseEvent& e)         { pointerDrag (e.position, e.mods); }
void WaveformCanvas::mouseUp (const juce::MouseEvent&)             { pointerUp(); }
void WaveformCanvas::mouseDoubleClick (const juce::MouseEvent&)    { pointerDoubleClick(); }

//==============================================================================
void WaveformCanvas::paint (juce::Graphics& g)
{
    const float s = uiScaleFactor();

    // Later layers cover earlier ones: the points lie over the curve, and the border and link
    // toggle over both.
    g.fillAll (kBackground);
    paintGrid (g, s);
    paintLabels (g, s);
    paintCurve (g, s);
    paintPoints (g, s);

    g.setColour (kBorder);
    g.drawRect (getLocalBounds(), 1);

    if (! points.empty())
        paintLinkToggle (g, s);
}

void WaveformCanvas::paintGrid (juce::Graphics& g, float s) const
{
    const int w = getWidth();
    const int h = getHeight();
    const double hd = h;

    if (xDivisions > 0)
    {
        const int quarter = xDivisions / 4;

        for (int i = 1; i < xDivisions; ++i)
        {
            float alpha = (i % 2 != 0) ? 0.035f : 0.06f;

            if (i == xDivisions / 2)
                alpha = 0.14f;
            else if (quarter >= 1 && i % quarter == 0)
                alpha = 0.1f;

            g.setColour (juce::Colours::white.withAlpha (alpha));
            g.fillRect (static_cast<int> (i * w / xDivisions), 0, 1, h);
        }
    }

    if (yDivisions > 1)
    {
        const int quarter = yDivisions / 4;

        for (int j = 1; j < yDivisions; ++j)
        {
            float alpha = (j % 2 != 0) ? 0.04f : 0.06f;

            // A quarter of at least 2 is required, since with 4 divisions it would be 1 and count
            // every line as a quarter line.
            if (j == yDivisions / 2)
                alpha = 0.14f;
            else if (quarter >= 2 && j % quarter == 0)
                alpha = 0.1f;

            // The mapping of valueToY applied to the fraction j / yDivisions, so the lines match
            // the values Shift-drags snap to.
            const int y = static_cast<int> (hd - 0.9 * hd * j / yDivisions - 0.05 * hd);
            g.setColour (juce::Colours::white.withAlpha (alpha));
            g.fillRect (0, y, w, 1);
        }
    }

    // The range limits, dashed.
    const float dashes[] = { 3.0f * s, 4.0f * s };
    g.setColour (juce::Colour (0x33ffffff));

    for (double limit : { maxValue, minValue })
    {
        const float y = valueToY (limit);
        g.drawDashedLine ({ 0.0f, y, (float) w, y }, dashes, 2, 1.0f);
    }
}

void WaveformCanvas::paintLabels (juce::Graphics& g, float s) const
{
    if (topLabel.isEmpty() && bottomLabel.isEmpty())
        return;

    const auto font = VoiceStyle::juraSemiBold (9.0f);
    const float fontHeight = std::ceil (font.getHeight());
    // The font already includes the UI scale, but these distances do not and are multiplied by s
    // here.
    const float left = (float) juce::roundToInt (5.0f * s);
    const float w = (float) getWidth();
    const float rightInset = (float) (juce::roundToInt (4.0f * s) + juce::roundToInt (5.0f * s));

    g.setFont (font);
    g.setColour (juce::Colour (0x66ffffff));

    auto drawLabel = [&] (const juce::String& text, float y, float room)
    {
        if (text.isEmpty())
            return;

        // Text wider than the room is shortened with an ellipsis. At scale 1 and a width of 100,
        // the top label has 100 - 26 - 9 = 65 pixels and the bottom one 91. In a very narrow
        // canvas the room turns negative, and the box width is then held at 0.
        const float boxWidth = juce::jmin (std::ceil (font.getStringWidthFloat (text)) + 2.0f, room);
        g.drawText (text, juce::Rectangle<float> (left, y, juce::jmax (0.0f, boxWidth), fontHeight),
                    juce::Justification::centredLeft, true);
    };

    // The top label leaves room for the link toggle.
    drawLabel (topLabel, (float) juce::roundToInt (3.0f * s), w - 26.0f * s - rightInset);
    drawLabel (bottomLabel, (float) getHeight() - (float) juce::roundToInt (3.0f * s) - fontHeight, w - rightInset);
}

void WaveformCanvas::paintCurve (juce::Graphics& g, float s) const
{
    const int n = getWidth();

    // A width of 1 would make the divisor n - 1 below zero-valued.
    if (n < 2)
        return;

    juce::Path curve;

    for (int j = 0; j < n; ++j)
    {
        // One sample per pixel column, with the first at time 0 and the last at exactly 1. In a
        // canvas 401 wide, column 100 samples 0.25.
        const double t = j / (double) (n - 1);
        const juce::Point<float> pos { (float) j, valueToY (evaluatePitchPointCurve (points, t)) };

        if (j == 0)
            curve.startNewSubPath (pos);
        else
            curve.lineTo (pos);
    }

    g.setColour (accentColour);
    g.strokePath (curve, juce::PathStrokeType (2.0f * s));
}

void WaveformCanvas::paintPoints (juce::Graphics& g, float s) const
{
    const int last = static_cast<int> (points.size()) - 1;
    const bool endSelected = hasSelection() && (selectedIndex == 0 || selectedIndex == last);

    for (int j = 0; j <= last; ++j)
    {
        const auto& p = points[(size_t) j];
        const auto centre = pointPosition (p);
        const bool isEnd = j == 0 || j == last;

        // The handles of both end points show together: with a periodic wave they meet.
        if ((j == selectedIndex || (endSelected && isEnd)) && p.hasHandles())
        {
            g.setColour (kHandleColour);
            const float dot = 6.0f * s;

            for (int side : { -1, 1 })
            {
                const auto end = handlePosition (p, side);
                g.drawLine ({ centre, end }, 1.0f * s);
                g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (end));
            }
        }

        const bool selected = j == selectedIndex;
        // The selected point is larger and white: a ring 8 pixels across at scale 1, around a
        // filled dot of about 3.4.
        const float d = (selected ? 8.0f : 6.0f) * s;
        g.setColour (selected ? juce::Colours::white : accentColour);
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (centre), 1.6f * s);
        g.fillEllipse (juce::Rectangle<float> (0.42f * d, 0.42f * d).withCentre (centre));
    }
}

void WaveformCanvas::paintLinkToggle (juce::Graphics& g, float s)
{
    // Set anew on each paint, so the clickable area follows the width and the UI scale. At a width
    // of 400 and scale 1 it spans x 378 to 392 and y 6 to 20. The box behind it reaches 4 pixels
    // further, to 26 from the right edge, which is the room the top label leaves.
    linkIconBounds = { (float) getWidth() - 22.0f * s, 6.0f * s, 14.0f * s, 14.0f * s };

    const auto box = linkIconBounds.expanded (4.0f * s);
    g.setColour (kLinkBoxFill);
    g.fillRoundedRectangle (box, 3.0f * s);
    g.setColour (kLinkBoxOutline);
    g.drawRoundedRectangle (box, 3.0f * s, 0.8f * s);

    VoiceStyle::drawCurveGlyph (g, linkIconBounds, endpointsLinked ? kLinkOn : kLinkOff);
}
