#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** The roll's mapping between beats, pitches and pixels for one size and view: a plain value
    taken from the roll's members (PianoRollEditor::getGeometry), so a painter can take it once per
    frame and tests can build one directly.

    Pitch rows run from 127 at the top to 0 at the bottom; the keyboard covers x in
    [0, keyboardWidth) and the grid [keyboardWidth, width). All of it is a handful of arithmetic
    operations: painters call it many thousands of times per frame.
*/
struct RollGeometry
{
    /** The bottom panel's header strip and the panel ruler above its body. */
    static constexpr int kPanelRulerHeight = 18;

    float width = 0.0f;
    float height = 0.0f;
    float keyboardWidth = 46.0f;
    float gridTop = 100.0f;
    float zoomX = 2.0f;
    float zoomY = 5.12f;
    float scrollX = 0.0f;
    float scrollY = 55.0f;
    int visibleBeats = 64;
    int laneStripHeight = 40;
    int expressionPanelHeight = 150;
    float expressionPanelAnim = 0.0f;
    bool viewBeforeBarOne = false;

    /** The view scrolls by whole pixels: beat 0 and pitch 127 lie a whole number of pixels from
        where they lie unscrolled (plus the phases below), the scroll rounded at the current zoom. A frame scrolled by any
        amount is then the frame before moved by whole pixels, which the layers that keep pictures
        rely on; the half pixel it moves things by at most is never seen. Off in geometries built
        by hand, which place things at the exact scroll. */
    bool wholePixelScroll = false;
    /** With wholePixelScroll, the scroll is rounded to a whole number of pixels plus these
        fractions (RollViewState::scrollPhaseX and Y), each in [0, 1). */
    double scrollPhaseX = 0.0;
    double scrollPhaseY = 0.0;

    /** This geometry with wholePixelScroll on and scrollX and scrollY at the rounded scroll. */
    RollGeometry withWholePixelScroll() const noexcept;

    /** How far the scroll moves the content, in pixels: left (from beat 0) and up (from pitch
        127's row). Whole numbers plus the phases while wholePixelScroll is on. */
    double getScrollPixelsX() const noexcept
    {
        const double pixels = static_cast<double> (getPixelsPerBeat()) * scrollX;
        return wholePixelScroll ? std::round (pixels - scrollPhaseX) + scrollPhaseX : pixels;
    }

    double getScrollPixelsY() const noexcept
    {
        const double pixels = static_cast<double> (getRowHeight()) * scrollY;
        return wholePixelScroll ? std::round (pixels - scrollPhaseY) + scrollPhaseY : pixels;
    }

    //==============================================================================
    float getVisibleRowCount() const noexcept          { return 128.0f / zoomY; }
    float getRowHeight() const noexcept                { return (height - gridTop) / getVisibleRowCount(); }
    float getVisibleBeatSpan() const noexcept          { return static_cast<float> (visibleBeats) / zoomX; }
    float getPixelsPerBeat() const noexcept            { return (width - keyboardWidth) / getVisibleBeatSpan(); }

    float beatToX (double beat) const noexcept
    {
        // The product is taken in double so that far beats keep their precision before the
        // narrowing; every painter and hit test agrees on this exact formula. With whole-pixel
        // scrolling the scroll is taken off last, so that two scrolls place a beat a whole number
        // of pixels apart, to the float's last bit.
        if (wholePixelScroll)
            return static_cast<float> (static_cast<double> (keyboardWidth)
                                       + static_cast<double> (getPixelsPerBeat()) * beat - getScrollPixelsX());

        return keyboardWidth + static_cast<float> (static_cast<double> (getPixelsPerBeat()) * (beat - scrollX));
    }

    double xToBeat (float x) const noexcept
    {
        if (wholePixelScroll)
            return (static_cast<double> (x - keyboardWidth) + getScrollPixelsX()) / static_cast<double> (getPixelsPerBeat());

        return static_cast<double> (x - keyboardWidth) / static_cast<double> (getPixelsPerBeat()) + scrollX;
    }

    float pitchToY (int row) const noexcept            { return pitchToYFractional (row); }
    float pitchToYFractional (double pitch) const noexcept
    {
        if (wholePixelScroll)
            return static_cast<float> (static_cast<double> (gridTop)
                                       + static_cast<double> (getRowHeight()) * (127.0 - pitch) - getScrollPixelsY());

        return gridTop + getRowHeight() * static_cast<float> (127.0 - pitch - scrollY);
    }

    float pitchDeltaToPixels (double semitones) const noexcept { return -getRowHeight() * static_cast<float> (semitones); }

    /** The row under a y: truncation towards zero, so a y just above the grid (r in (-1, 0))
        still gives 127, like the top row itself. */
    int yToPitch (float y) const noexcept;

    /** The bottom panel's body height as drawn: its open fraction eased by smoothstep. */
    int getEasedPanelHeight() const noexcept;

    /** The note grid: right of the keyboard, between gridTop and the bottom panels. */
    juce::Rectangle<float> getGridArea() const noexcept;

    /** A quarter of a screen of empty rows may show above pitch 127 and below pitch 0. */
    float clampScrollPitch (float v) const noexcept;

    /** Beats shown before beat 0 while the view may start before bar one. */
    float getPreRollBeats() const noexcept;

    /** scrollX never below the pre-roll, never above maxScroll unless that is itself below it. */
    float clampScrollBeat (float v, float maxScroll) const noexcept;

    /** Where a beat lies on the docked navigator strip, which maps the whole timeline onto its
        width less 18 px at either end. Empty for a beat outside 0..timelineLength. */
    juce::Rectangle<int> getNavigatorMarkerRect (double beat, int timelineLength, int barStripHeight,
                                                 int navigatorStripHeight) const noexcept;
};

/** The heights of the bands above the grid for a UI scale factor and the navigator's placement. */
struct RollHeaderLayout
{
    int rulerHeight = 26;
    int barStripHeight = 52;
    int navigatorStripHeight = 22;
    int gridTop = 100;

    static RollHeaderLayout compute (float uiScale, bool showNavigator, bool navigatorFloating) noexcept;
};

/** The expression panel's header strip: 40 px at 100 %, growing by 16 px per 100 % of scale. */
int laneStripHeightForScale (float uiScale) noexcept;
