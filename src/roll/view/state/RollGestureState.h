#pragma once

#include <juce_core/juce_core.h>

/** The press-and-drag states of the mouse code: set by a press (a few by a drag), cleared by the
    release. While any of them is set a gesture is active, and the roll holds back what would
    disturb it (passing the notes on to a linked instance, link-group sync). */
struct RollGestureState
{
    // Drags of pitch points, note end handles and curve-segment bends.
    bool pointDragActive = false;
    int dragPointIndex = -1;
    bool endHandleHovered = false;
    int endHandleHoverNoteId = -1;
    bool endDragActive = false;
    int endDragNoteId = -1;
    bool segmentBendActive = false;
    int segmentBendNoteId = -1;
    int segmentBendIndex = -1;

    // Box selection of notes or pitch points (gesture kind 12), in component pixels. The anchor
    // is kept as a beat and a row (counting the vertical scroll), so that it stays on the content
    // while the view scrolls under the drag; marqueeStart is its screen point for the current
    // view, marqueeEnd the pointer.
    bool marqueeActive = false;
    /** The right-button highlight select: an amber box that selects pitch points only, rather
        than a blue box that selects notes (the Point tool's box selects points as well). */
    bool marqueeHighlight = false;
    juce::Point<float> marqueeStart, marqueeEnd;
    double marqueeAnchorBeat = 0.0;
    float marqueeAnchorRow = 0.0f;
    /** Set by a long hold (the press became a drag of the whole note with all of its pitch
        points selected) and by a Pencil box selection that selected notes; cleared by the next
        press. The Pencil shows the selected notes' box while it is set. */
    bool highlightSelecting = false;

    // Cut tool line, in component pixels.
    bool cutDragActive = false;
    juce::Point<float> cutStart, cutEnd;

    // Timeline marker and loop markers.
    bool markerDragActive = false;
    bool loopStartDragActive = false;
    bool loopEndDragActive = false;

    // Crosshair guides.
    bool guideLinesShown = false;
    float guideX = 0.0f;
    float guideY = 0.0f;

    /** The kind of edit gesture the press started, 0 for none: 2 pitch points, 3 note resize,
        4 note move, 5 handles and segment bends, 8..10 expression points, 12 box selection,
        14 brush stroke, 15 keyboard width; the panels and lanes use 1, 6, 7, 11 and 13. Written
        only through setEditGesture and clearEditGesture, which keep the processor's gesture flag
        in step (set for kinds 3 and 4). */
    int editGestureKind = 0;
    static constexpr int kNoteResizeDrag = 3;
    static constexpr int kNoteMoveDrag = 4;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    /** The dragged note's pitch and start when the drag began. */
    int dragOriginNoteNumber = 0;
    double dragOriginStartBeat = 0.0;

    /** A left press on a note's pitch curve being timed (millisecond counter). */
    bool longPressActive = false;
    int longPressNoteId = -1;
    float longPressX = 0.0f;
    float longPressY = 0.0f;
    juce::uint32 longPressStartMs = 0;
    /** Two points of longPressNoteId drawn highlighted. */
    bool pointHighlightActive = false;
    int pointHighlightA = -1;
    int pointHighlightB = -1;

    /** A right-button hold on a note that opens its menu (wall clock). */
    bool heldMenuPending = false;
    int heldMenuNoteId = -1;
    float heldMenuPressX = 0.0f;
    juce::int64 heldMenuPressMs = 0;

    /** A note whose link group is brought in line once no drag runs; -1 none. */
    int pendingLinkSyncNoteId = -1;

    /** A note is being resized or moved: the timeline must not grow under the pointer. */
    bool isNoteDragActive() const noexcept { return editGestureKind == kNoteResizeDrag || editGestureKind == kNoteMoveDrag; }

    /** True while any press-and-drag state is set (the EXPRESSION panel's drags are counted by
        RollExpressionPanelState::isAnyDragActive). */
    bool isAnyActive() const noexcept
    {
        return pointDragActive || endDragActive || segmentBendActive || marqueeActive || cutDragActive
            || markerDragActive || loopStartDragActive || loopEndDragActive || pointHighlightActive;
    }
};
