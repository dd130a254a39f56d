#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

/** The gestures of the areas around the grid and of the buttons other than the left one: the
    ruler's range and cue-marker drags, the middle button's pan,
    zoom and quick second press, ghost painting, and the right button's pending menus and erase
    drags. The loop, wrap-start and playhead drags keep their flags in RollGestureState, the held
    note menu its fields there too. Set by a press, cleared by the release. */
struct RollAroundGridState
{
    // Ruler: a time range being chosen from its press beat, and a marker of the selected cue.
    bool selectingRulerRange = false;
    double rulerRangeAnchor = 0.0;
    bool draggingCueMarker = false;
    /** 0 start, 1 end, 2 loop-back. */
    int cueMarkerKind = 0;

    // Middle button: the pan (or zoom) step measured from the press, and the zoom's fixed point.
    bool panningView = false;
    float panPressX = 0.0f;
    float panPressY = 0.0f;
    float panPressScrollX = 0.0f;
    float panPressScrollY = 0.0f;
    float zoomAnchorX = 0.0f;
    float zoomAnchorY = 0.0f;
    /** The last middle press on a segment (millisecond counter), 0 after a straighten. */
    juce::uint32 lastMiddlePressMs = 0;
    float lastMiddlePressX = 0.0f;
    float lastMiddlePressY = 0.0f;

    // Ghost painting: every note crossed takes the state the first one decided.
    bool ghostPaintActive = false;
    bool ghostTarget = false;
    bool ghostTargetKnown = false;
    std::set<int> ghostPaintedIds;

    // The point menu that opens on release, and the held point menu that opens after 250 ms
    // (wall clock) or erases its point on a quicker release.
    bool pointMenuPending = false;
    int pointMenuNoteId = -1;
    int pointMenuPointIndex = -1;
    float pointMenuX = 0.0f;
    float pointMenuY = 0.0f;
    bool heldPointMenuPending = false;
    int heldPointNoteId = -1;
    int heldPointIndex = -1;
    float heldPointX = 0.0f;
    float heldPointY = 0.0f;
    juce::int64 heldPointPressMs = 0;

    // Erase drags of the right button: notes, and the points of the Pencil's expression layer.
    // Each pushes its one undo entry before its first removal.
    bool rightEraseDrag = false;
    bool rightEraseUndoPushed = false;
    bool slideEraseDrag = false;
    bool panEraseDrag = false;
    bool pressureEraseDrag = false;
    bool expressionEraseUndoPushed = false;

    /** The notes the selection menu's Copy and Cut took. */
    std::vector<Note> noteClipboard;

    bool isAnyEraseDrag() const noexcept { return slideEraseDrag || panEraseDrag || pressureEraseDrag; }
};
