#pragma once

#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

/** What a press of the note tools arms and the drags and the release read: one set of fields per
    gesture, each with the note, point and press position it needs. A press arms at most one
    gesture; the release clears them all. The drags that the painters draw (pitch points, segment
    bends, the long press) keep their fields in RollGestureState, and so do the note move's press
    position and press pitch (dragStartX/Y, dragOriginNoteNumber, dragOriginStartBeat). */
struct RollPressState
{
    /** Index in noteCache of the note under the latest press in the grid, -1 none. */
    int pressNoteIndex = -1;
    /** Where and when (millisecond counter) the latest press happened. */
    float pressX = 0.0f;
    float pressY = 0.0f;
    juce::uint32 pressMs = 0;

    // A note drawn by the Pencil that follows the pointer until the release.
    bool newNoteDragActive = false;
    int newNoteId = -1;
    float newNotePressX = 0.0f;
    float newNotePressY = 0.0f;
    /** A Shift drag has set the drawn note's length. */
    bool newNoteLengthSet = false;

    // Note move of the pressed note (and the selection).
    bool noteMoveActive = false;
    int movingNoteId = -1;
    double moveOriginMicroPitch = 0.0;
    struct PressedNote
    {
        int noteNumber = 60;
        double startBeat = 0.0;
        double microPitch = 0.0;
    };
    /** Every selected note as it was at the press, by id. */
    std::map<int, PressedNote> movePressNotes;
    /** The fraction of a semitone a Ctrl move has put into the moved notes' curves. */
    double fineResidue = 0.0;

    // Shift+drag duplication: the copies appear once the pointer is 5 px from the press.
    bool duplicatePending = false;
    int duplicateSourceId = -1;
    /** The copies exist and follow the pointer; the sources stay where they were. */
    bool moveCopies = false;
    /** Source note id -> its copy's id. */
    std::map<int, int> copyIds;
    /** Every selected note at the Shift press, by id: the copies move from their source's values. */
    std::map<int, PressedNote> copyPressNotes;

    // CC lane points that follow the moved notes while the lane is locked to them: (index, time
    // at collection), collected once per gesture, and the beats they have been moved so far.
    bool ccFollowCollected = false;
    std::vector<std::pair<int, double>> ccFollowPoints;
    double ccFollowDelta = 0.0;

    // A press on the body of a single curved note: the drag bends the segment under the press
    // (points A and B = A + 1) unless a hold grabbed the whole note first.
    bool holdArmed = false;
    bool segmentDragActive = false;
    int segmentNoteId = -1;
    int segmentPointA = -1;
    int segmentPointB = -1;
    float segmentPressX = 0.0f;
    float segmentPressY = 0.0f;
    /** Millisecond counter at the press. */
    juce::uint32 segmentPressMs = 0;
    double segmentValueA = 0.0;
    double segmentValueB = 0.0;
    double segmentTimeA = 0.0;
    double segmentTimeB = 1.0;
    double segmentNoteStart = 0.0;
    double segmentNoteLength = 1.0;
    /** Every pitch point of the note at the press as (absolute beat, value). */
    std::vector<std::pair<double, double>> segmentPressPoints;
    /** The whole note at the press (its span, its points with their handles, its other curves
        and LFOs): a long hold puts it back. */
    Note segmentPressNote;

    // Start trim and end resize.
    bool resizeActive = false;
    bool resizeStart = false;
    int resizeNoteId = -1;
    /** Every resized note as it was at the press, by id. Each drag event starts again from
        these, so a change dragged in and back out gives the curves back unclipped. */
    std::map<int, Note> resizePressNotes;
    /** An end resize bends the curves' ends: each curved note's pitch offset at its old end, by id. */
    std::map<int, double> resizeEndOffsets;

    // Pitch-point drag of the focused note (its index is RollGestureState::dragPointIndex).
    float pointPressX = 0.0f;
    float pointPressY = 0.0f;
    double pointPressTime = 0.0;
    double pointPressValue = 0.0;
    /** The press hit one of several selected points without Shift. */
    bool pointGroupPress = false;
    /** The value stays at the press value (a press on a time rail). */
    bool pointTimeOnly = false;
    struct NoteSpan
    {
        double startBeat = 0.0;
        double lengthBeats = 1.0;
    };
    struct PointAtPress
    {
        double time = 0.0;
        double value = 0.0;
    };
    /** Start and length of every note with a selected point, and every selected point, at the press. */
    std::map<int, NoteSpan> groupPressNotes;
    std::map<std::pair<int, int>, PointAtPress> groupPressPoints;
    /** A point drag ran while the sketch played (the release then leaves the channel alone). */
    bool pointDragDuringPlayback = false;

    // Bezier handle drag.
    bool handleDragActive = false;
    int handleNoteId = -1;
    int handlePointIndex = -1;
    bool handleIsIn = false;
    /** The first 4 px of the drag choose the side and pull symmetric handles out of the point. */
    bool handleSideOpen = false;
    float handlePressX = 0.0f;
    float handlePressY = 0.0f;

    // A press on a curve segment that becomes a bend after 4 px of drag, and the bend's press.
    int pendingSegmentNoteId = -1;
    int pendingSegmentIndex = -1;
    float pendingSegmentPressX = 0.0f;
    float pendingSegmentPressY = 0.0f;
    float bendPressX = 0.0f;
    float bendPressY = 0.0f;

    /** A click (release within 4 px) inserts a pitch point on this note; -1 none. */
    int pointClickNoteId = -1;
    float pointClickX = 0.0f;
    float pointClickY = 0.0f;

    /** A press inside a selected note's end grip: a drag resizes it, a click adds a note. */
    int pendingExtensionNoteId = -1;

    /** The note sounding on channel 16 for the press, -1 none. The pitch announced last is
        RollSelectionState's auditionPitchA, which the keyboard column lights. */
    int auditionNote = -1;
    /** The audition's note-on was taken for the preview ring: only then does it need a note-off. */
    bool auditionNoteQueued = false;

    /** The selected notes' box with its grips is shown for the Pencil. */
    bool transformBoxShown = false;

    /** The previous press on a curve segment (millisecond counter), for the double-click test. */
    juce::uint32 lastSegmentClickTime = 0;
    float lastSegmentClickX = 0.0f;
    float lastSegmentClickY = 0.0f;

    /** When (millisecond counter) a double-click last added a pitch point: a quick further
        double-click on that point must not delete it again. */
    juce::uint32 lastDoubleClickPointMs = 0;

    /** The view a box selection saved at its press, put back at its release when it scrolled
        (not while the view follows playback). */
    float boxSavedScrollX = 0.0f;
    float boxSavedScrollY = 0.0f;
    bool boxRestoreView = false;

    /** The four flags the navigator dock sets when it takes a press: the release that follows
        does nothing more. */
    std::array<bool, 4> releaseSwallow {};

    /** The store version at the last link-group sync of a release. */
    std::uint64_t linkSyncVersion = 0;
};
