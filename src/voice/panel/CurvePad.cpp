#include "voice/panel/CurvePad.h"

namespace
{
juce::Point<float> padPixelToPoint (CurvePadMaths::PadPixel p) noexcept
{
    return { p.x, p.y };
}

CurvePadMaths::PadPixel pointToPadPixel (juce::Point<float> p) noexcept
{
    return { p.x, p.y };
}

/** A radius that reaches every point of any pad: a press in open space pulls the nearest one. */
constexpr float kAnyDistance = 1000000.0f;
} // namespace

CurvePad::CurvePad()
{
    resetToDefault();
    startTimer (kTimerMs);
}

CurvePad::~CurvePad()
{
    stopTimer();
}

//==================================================================================================
void CurvePad::resetPoints (const std::array<float, 5>& xs, const std::array<float, 5>& ys)
{
    points = CurvePadMaths::curveFromFive (xs, ys);
    publishCurve();
    repaint();
}

void CurvePad::resetToDefault()
{
    resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f });
}

void CurvePad::bindPoints (PadCurve& list)
{
    boundPoints = &list;

    if (list.empty())
    {
        list = points;
        return;
    }

    // A hand-edited preset may hold anything; what the engine and the painter get is always a
    // usable curve, and the list takes that safe copy back at the publish.
    points = CurvePadMaths::sanitised (list);
    publishCurve();
    repaint();
}

void CurvePad::publishCurve()
{
    if (boundPoints != nullptr)
        *boundPoints = points;

    if (onCurveChanged)
    {
        const auto samples = CurvePadMaths::sampleCurve (points);
        onCurveChanged (samples.data(), (int) samples.size());
    }
}

float CurvePad::evaluate (float x) const noexcept
{
    return CurvePadMaths::evaluate (points, x);
}

float CurvePad::inputForOutput (float v) const noexcept
{
    return CurvePadMaths::inputForOutput (points, v);
}

//==================================================================================================
CurvePadMaths::PlotGeometry CurvePad::plotGeometry() const noexcept
{
    return CurvePadMaths::PlotGeometry::forPad (getWidth(), getHeight(), showAxisLabels);
}

juce::Rectangle<float> CurvePad::plotBounds() const noexcept
{
    const auto plot = plotGeometry();
    return { plot.px, plot.py, plot.pw, plot.ph };
}

juce::Point<float> CurvePad::toPixel (float x, float y) const noexcept
{
    return padPixelToPoint (plotGeometry().toPixel (x, y));
}

float CurvePad::xFromPixel (float u) const noexcept
{
    return plotGeometry().xFromPixel (u);
}

float CurvePad::yFromPixel (float v) const noexcept
{
    return plotGeometry().yFromPixel (v);
}

int CurvePad::findPointNear (juce::Point<float> pos, float radius) const noexcept
{
    return CurvePadMaths::findPointNear (points, plotGeometry(), pointToPadPixel (pos), radius);
}

int CurvePad::findBendHandleNear (juce::Point<float> pos, float radius) const noexcept
{
    return CurvePadMaths::findBendHandleNear (points, plotGeometry(), pointToPadPixel (pos), radius);
}

juce::Point<float> CurvePad::bendHandlePosition (int segment) const noexcept
{
    return padPixelToPoint (CurvePadMaths::bendHandlePosition (points, plotGeometry(), segment));
}

bool CurvePad::takesPresses() const noexcept
{
    return plotGeometry().acceptsPresses();
}

//==================================================================================================
void CurvePad::timerCallback()
{
    if (isVisible() && liveInput)
        tickMeter();
}

void CurvePad::tickMeter()
{
    const float live = liveInput ? juce::jlimit (0.0f, 1.0f, liveInput()) : 0.0f;
    inputPeak = juce::jmax (inputPeak * kPeakDecay, std::isfinite (live) ? live : 0.0f);
    repaint();
}

//==================================================================================================
void CurvePad::movePointTo (juce::Point<float> pos)
{
    // A pad shrunk under a running drag has no plot left to read a value from.
    if (! takesPresses() || ! CurvePadMaths::movePoint (points, dragPoint, xFromPixel (pos.x), yFromPixel (pos.y), snapX))
        return;

    publishCurve();
    repaint();
}

void CurvePad::mouseDown (const juce::MouseEvent& e)
{
    dragPoint = dragBend = dragMarker = -1;

    // The second press of a double-click grabs nothing new: pulling the nearest point onto the
    // pointer there would turn the double-click into a reset of that point instead of an insert.
    const bool secondPressOfDoubleClick = e.getNumberOfClicks() > 1;

    if (! secondPressOfDoubleClick)
        pulledFromOpenSpace = false;

    // A pad too small for its insets maps every pixel to a division by zero or less: nothing there
    // may edit the curve.
    if (! takesPresses())
        return;

    const auto plot = plotGeometry();
    const auto pos = e.position;

    if (plot.inSnapBox (pointToPadPixel (pos)))
    {
        snapX = ! snapX;
        repaint();
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        const int point = findPointNear (pos, kPointRadius);

        if (point > 0 && point < (int) points.size() - 1)
        {
            CurvePadMaths::removePoint (points, point);
            publishCurve();
            repaint();
            return;
        }

        const int segment = findBendHandleNear (pos, kStraightenRadius);

        if (segment >= 0 && CurvePadMaths::straightenSegment (points, segment))
        {
            publishCurve();
            repaint();
        }

        return;
    }

    const bool markersGrabbable = markerLevel && setMarkerLevel;

    if (markersGrabbable)
        for (int which = 0; which < 2; ++which)
        {
            const auto& box = markerLabelBounds[(size_t) which];

            if (pos.x >= box.getX() && pos.x < box.getRight() && pos.y >= box.getY() && pos.y < box.getBottom())
            {
                dragMarker = which;
                return;
            }
        }

    dragPoint = findPointNear (pos, kPointRadius);

    if (dragPoint < 0)
    {
        dragBend = findBendHandleNear (pos, kGrabHandleRadius);

        if (dragBend >= 0)
        {
            bendAtDragStart = points[(size_t) dragBend].bend;
            mouseYAtDragStart = pos.y;
            return;
        }

        if (markersGrabbable)
            for (int which = 0; which < 2; ++which)
            {
                const float level = juce::jlimit (0.0f, 1.0f, markerLevel (which));

                if (std::abs (toPixel (0.0f, level).y - pos.y) < kMarkerGrabPixels)
                {
                    dragMarker = which;
                    return;
                }
            }

        if (secondPressOfDoubleClick)
            return;

        pointsBeforePull = points;
        pulledFromOpenSpace = true;
        dragPoint = findPointNear (pos, kAnyDistance);
    }

    movePointTo (pos);
}

void CurvePad::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMarker >= 0)
    {
        if (setMarkerLevel && takesPresses())
        {
            setMarkerLevel (dragMarker, yFromPixel (e.position.y));
            repaint();
        }

        return;
    }

    if (dragBend >= 0)
    {
        if (dragBend + 1 < (int) points.size())
        {
            points[(size_t) dragBend].bend = CurvePadMaths::bendAfterDrag (points, dragBend, bendAtDragStart, e.position.y - mouseYAtDragStart);
            publishCurve();
            repaint();
        }

        return;
    }

    movePointTo (e.position);
}

void CurvePad::mouseUp (const juce::MouseEvent&)
{
    dragPoint = dragBend = dragMarker = -1;
}

void CurvePad::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || ! takesPresses())
        return;

    // The double-click's first press was an ordinary press and pulled the nearest point here;
    // what the user asked for is a new point, so that pull is taken back first.
    const bool restored = pulledFromOpenSpace;

    if (pulledFromOpenSpace)
    {
        points = pointsBeforePull;
        pulledFromOpenSpace = false;
    }

    const int near = findPointNear (e.position, kPointRadius);

    if (near >= 0)
    {
        CurvePadMaths::resetPointToDiagonal (points, near);
    }
    else
    {
        const int added = CurvePadMaths::insertPoint (points, xFromPixel (e.position.x), yFromPixel (e.position.y));

        if (added < 0 && ! restored)
            return;

        dragPoint = added;
    }

    publishCurve();
    repaint();
}
