#pragma once

#include "model/CurvePoint.h"
#include "voice/DefaultLfoShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor of one cycle of a wave or envelope, drawn as a Bezier curve through draggable
    points with handles.

    Gestures: a left click on empty space adds a point; a right click removes an interior point;
    dragging moves a point (Shift snaps to the grid) or one of the selected point's handles
    (Shift locks the axis, Alt breaks the pair); a middle click or Alt-click on a point pulls out
    new handles, and releasing it without moving makes the point a sharp corner; a double click
    toggles a point between sharp and smooth. The link toggle at the top right keeps the two end
    points on one value, as a periodic wave needs.

    The framework's mouse events are routed to the pointer methods, which take only a position
    and the button and key modifiers, so the gestures can be driven without a window.
*/
class WaveformCanvas : public juce::Component
{
public:
    WaveformCanvas();
    ~WaveformCanvas() override = default;

    /** Called after every change of the points or of the link setting. */
    std::function<void()> onChange;
    /** Called after every drag step of a point or handle, with the selected point. */
    std::function<void (int index, double time, double value)> onPointDragged;

    /** The value range shown from bottom to top. */
    double minValue = -1.0;
    double maxValue = 1.0;
    juce::String topLabel, bottomLabel;
    /** Taken from the skin once, so a canvas keeps its colour after a skin change. */
    juce::Colour accentColour;
    /** The first and last points keep the same value. */
    bool endpointsLinked = false;
    /** Grid divisions, also the snapping grid of Shift-drags. */
    int xDivisions = 8;
    int yDivisions = 8;

    /** Replaces the points (sorted by time); clears the selection and any drag. */
    void setPoints (CurvePointList newPoints);
    const CurvePointList& getPoints() const noexcept   { return points; }
    /** Replaces the points of an edit that keeps their number and order (an inversion, say):
        the selected point stays selected. Ends any drag, repaints, then calls onChange. */
    void setPointsKeepingSelection (CurvePointList newPoints);

    /** Mirrors the curve in time, handles included. */
    void flipHorizontally();

    int getSelectedIndex() const noexcept              { return selectedIndex; }
    bool isDragging() const noexcept                   { return dragging; }
    /** 0 while a drag moves the point, +1 its outgoing handle, -1 its incoming handle. */
    int getHandleMode() const noexcept                 { return handleMode; }
    /** Where the link toggle was last painted; empty before the first paint. */
    juce::Rectangle<float> getLinkIconBounds() const noexcept { return linkIconBounds; }

    //==============================================================================
    void pointerDown (juce::Point<float> position, juce::ModifierKeys mods);
    void pointerDrag (juce::Point<float> position, juce::ModifierKeys mods);
    void pointerUp();
    void pointerDoubleClick();

    //==============================================================================
    /** Where a value lies vertically: the range fills the middle 90 % of the height. */
    float valueToY (double value) const noexcept;
    /** The value under a y position, not clamped. */
    double yToValue (float y) const noexcept;
    /** The on-screen position of a point. */
    juce::Point<float> pointPosition (const CurvePoint& point) const noexcept;
    /** The on-screen end of a point's outgoing (+1) or incoming (-1) handle. */
    juce::Point<float> handlePosition (const CurvePoint& point, int side) const noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    CurvePointList points;
    int selectedIndex = -1;
    bool dragging = false;
    int handleMode = 0;
    bool handlesFromClick = false;
    bool handleMoved = false;
    bool axisLocked = false;
    bool lockHorizontal = true;
    juce::Point<float> dragStart;
    juce::Rectangle<float> linkIconBounds;

    bool hasSelection() const noexcept;
    double valueRange() const noexcept;
    /** Pixels per value unit vertically. */
    double pixelsPerValue() const noexcept;
    float widthForMaths() const noexcept;
    void sortPoints();
    void changed();

    void dragHandle (juce::Point<float> position, juce::ModifierKeys mods);
    void dragPoint (juce::Point<float> position, juce::ModifierKeys mods);

    void paintGrid (juce::Graphics&, float scale) const;
    void paintLabels (juce::Graphics&, float scale) const;
    void paintCurve (juce::Graphics&, float scale) const;
    void paintPoints (juce::Graphics&, float scale) const;
    void paintLinkToggle (juce::Graphics&, float scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformCanvas)
};
