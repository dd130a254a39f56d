#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the roll shows and where: zoom and scroll, the bands above and below the grid and the
    grid's look. zoomX, zoomY, scrollX and scrollY travel with the document as "viewZoomX",
    "viewZoomY", "viewScrollX" and "viewScrollY"; RollGeometry holds every formula that uses them. */
struct RollViewState
{
    /** The grid shows visibleBeats / zoomX beats (32 at first); the paint pass keeps it within
        1 .. the timeline length. */
    float zoomX = 2.0f;
    /** The grid shows 128 / zoomY rows (25 at first). */
    float zoomY = 5.12f;
    /** Beat at the grid's left edge; down to minus the pre-roll. */
    float scrollX = 0.0f;
    /** Rows scrolled below the top: the top row is pitch 127 - scrollY (72 at first). */
    float scrollY = 55.0f;
    /** Where the whole-pixel scroll (RollGeometry::wholePixelScroll) is rounded to, as a fraction
        of a pixel: the scroll shows at a whole number of pixels plus this. A zoom about the pointer
        sets it, so that the place under the pointer stays exactly where it was; a scroll then moves
        the view by whole pixels from there. */
    double scrollPhaseX = 0.0;
    double scrollPhaseY = 0.0;
    /** The timeline length in beats, set by every paint pass. */
    int visibleBeats = 64;

    /** The view the camera's shake and follow move away from, to be put back. */
    float savedScrollX = 0.0f;
    float savedScrollY = 55.0f;
    bool savedScrollValid = false;

    /** The keyboard column; the grid starts at this x (at least 46, wide enough for labels, or the
        user's fixed width). */
    int keyboardWidth = 46;
    // Bands above the grid, scaled by the UI scale (updateHeaderLayout).
    int rulerHeight = 26;
    int barStripHeight = 52;
    /** 22 while the navigator is docked as a strip, else 0. */
    int navigatorStripHeight = 22;
    int gridTop = 100;

    bool showNavigator = true;
    bool navigatorFloating = false;
    int navigatorLowPitch = 0;
    int navigatorHighPitch = 127;

    /** The scrollable timeline only grows while the roll lives (unless the timeline follows the
        content), so deleting notes never yanks the view. */
    int timelineLengthCache = 64;
    /** The largest scroll length handed out; it holds the scroll range while the timeline may not
        shrink. */
    int scrollLengthMax = 0;

    // The bottom EXPRESSION panel.
    bool expressionPanelOpen = false;
    /** Its open animation, 0 closed .. 1 open. */
    float expressionPanelAnim = 0.0f;
    /** Millisecond counter at the animation's previous step. */
    juce::uint32 expressionPanelLastTick = 0;
    /** The body's height; its ruler adds 18. */
    int expressionPanelHeight = 150;
    /** The panel's header strip, always shown below the grid. */
    int laneStripHeight = 40;
    /** The lane shown: 0 velocity, 1 pressure, 2 slide, 3 pan, 4 a CC lane. */
    int expressionLaneKind = 0;
    /** The CC lane's id while expressionLaneKind is 4; -1 none. */
    int expressionLaneIndex = -1;
    /** The CC lane's "Lock": its points move in time with the notes above them when notes are
        dragged. */
    bool ccPointsFollowNotes = false;

    // The grid's look.
    bool showGridLines = true;
    /** A fixed division of the grid menu, -1 for the zoom-adaptive one. */
    int gridDivisionChoice = -1;
    /** Beats divide in threes ("uiTriplet"). */
    bool tripletGrid = false;
    /** Uniform row colours: rows alternate only by bar group, black keys look like white ones. */
    bool flatBackground = false;
    /** Set from the theme by applyThemeGridSettings. */
    float gridOpacity = 0.65f;
    /** Diameter of a pitch-point dot in pixels. */
    float pitchPointSize = 10.0f;
    /** Line width of notes without their own, as a fraction of the row height. */
    float noteWidthFactor = 0.35f;
    juce::uint32 playheadColor = 0xFFFBBF24;
    float playheadOpacity = 1.0f;
    float playheadThickness = 2.0f;
    /** Pitch points are not drawn (Shift+P). */
    bool pitchPointsHidden = false;
    /** The small figure that runs along the focus note's curve while playing. */
    bool runnerEnabled = false;
};
