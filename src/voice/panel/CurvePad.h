#pragma once

#include "voice/panel/CurvePadMaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The voice panel's small response-curve editor: one voice feature 0..1 (INPUT, across) becomes
    an output 0..1 (OUTPUT, up) through up to twelve points whose segments can be bent.

    The pad knows nothing of the engine: its owner installs callbacks that tell it the live input,
    the held output and the gate markers, and that receive every changed curve as 33 samples. Bound
    to a point list that outlives it (the editor's `curvePadPoints`), it mirrors every change there.

    Mouse: a press grabs the point under it, a bend handle, a gate marker, or else pulls the nearest
    point onto the pointer; right-click removes an interior point or straightens a segment; a
    double-click resets the point under it onto the diagonal or adds one. Message thread only. */
class CurvePad : public juce::Component,
                 private juce::Timer
{
public:
    using PadPoint = CurvePadMaths::PadPoint;
    using PadCurve = CurvePadMaths::PadCurve;

    /** The meter's peak decays this much per 50 ms tick. */
    static constexpr float kPeakDecay = 0.94f;
    static constexpr int kTimerMs = 50;
    /** Hit radii in pixels. */
    static constexpr float kPointRadius = 9.0f, kGrabHandleRadius = 8.0f, kStraightenRadius = 12.0f;
    static constexpr float kMarkerGrabPixels = 5.0f;

    CurvePad();
    ~CurvePad() override;

    //==============================================================================================
    // Callbacks the owner installs; an empty one is skipped everywhere.

    /** Receives the curve as 33 samples at i / 32 after every change of the points. */
    std::function<void (const float* values, int count)> onCurveChanged;
    /** The live input of the pad's feature (clamped to 0..1 where used). */
    std::function<float()> liveInput;
    /** True while the engine holds the route's output (no note sounding). */
    std::function<bool()> isHolding;
    /** The output being held. */
    std::function<float()> heldOutput;
    /** The level 0..1 of gate marker which (0 ON, 1 OFF) on the output axis. */
    std::function<float (int which)> markerLevel;
    /** Called while marker which is dragged, with its new level 0..1. */
    std::function<void (int which, float level)> setMarkerLevel;

    /** Dragged interior points snap their x to eighths (the SNAP/FREE box flips it). */
    bool snapX = true;
    /** Reserves margins for the rotated "OUTPUT" and the "INPUT" captions. */
    bool showAxisLabels = false;

    //==============================================================================================
    /** Replaces the points by five points with no bend; publishes and repaints. */
    void resetPoints (const std::array<float, 5>& xs, const std::array<float, 5>& ys);
    /** The identity diagonal of five points. */
    void resetToDefault();

    /** Binds the pad to a point list that outlives it. An empty list is filled with the pad's
        points and nothing is published; otherwise the pad takes the list (made safe: clamped,
        sorted, finite, at most twelve points) and publishes it. */
    void bindPoints (PadCurve& list);

    /** Mirrors the points into the bound list and sends the 33 samples to onCurveChanged. */
    void publishCurve();

    float evaluate (float x) const noexcept;
    float inputForOutput (float v) const noexcept;

    const PadCurve& getPoints() const noexcept { return points; }

    //==============================================================================================
    // Geometry, in the pad's pixels.
    CurvePadMaths::PlotGeometry plotGeometry() const noexcept;
    juce::Rectangle<float> plotBounds() const noexcept;
    juce::Point<float> toPixel (float x, float y) const noexcept;
    float xFromPixel (float u) const noexcept;
    float yFromPixel (float v) const noexcept;
    int findPointNear (juce::Point<float> pos, float radius) const noexcept;
    int findBendHandleNear (juce::Point<float> pos, float radius) const noexcept;
    juce::Point<float> bendHandlePosition (int segment) const noexcept;

    //==============================================================================================
    // Gesture state, read by painting and tests.
    int getDragPoint() const noexcept { return dragPoint; }
    int getDragBend() const noexcept { return dragBend; }
    int getDragMarker() const noexcept { return dragMarker; }
    float getInputPeak() const noexcept { return inputPeak; }
    /** The ON and OFF label boxes of the last paint, for hit tests. */
    const std::array<juce::Rectangle<float>, 2>& getMarkerLabelBounds() const noexcept { return markerLabelBounds; }

    /** One tick of the 50 ms timer: the meter's peak hold decays toward the live input. */
    void tickMeter();

    //==============================================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    /** Moves the dragged point to a pixel position, then publishes and repaints. */
    void movePointTo (juce::Point<float> pos);
    /** Whether a press may edit: the plot has room inside its insets. */
    bool takesPresses() const noexcept;

    void paintMarkers (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float live) const;
    void paintGuides (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float live) const;
    void paintMeter (juce::Graphics& g, const CurvePadMaths::PlotGeometry& plot, float live) const;

    PadCurve* boundPoints = nullptr;
    int dragMarker = -1;
    /** Written by paint, which is const to every other state. */
    mutable std::array<juce::Rectangle<float>, 2> markerLabelBounds {};
    PadCurve points;
    int dragPoint = -1;
    int dragBend = -1;
    float bendAtDragStart = 0.0f;
    float mouseYAtDragStart = 0.0f;
    float inputPeak = 0.0f;
    /** The curve before a press in open space pulled the nearest point onto the pointer; a
        double-click there restores it and adds a point instead. */
    PadCurve pointsBeforePull;
    bool pulledFromOpenSpace = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurvePad)
};
