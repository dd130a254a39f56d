#pragma once

#include "roll/view/panel/ExpressionLanePicture.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

/** The EXPRESSION panel below the grid and the snap toolbar that shares its header strip: the
    lane buttons' switches, what the mouse code presses, selects and drags in the lanes and the
    panel ruler, and the hit rectangles the painters store for it. Which lane is shown and the
    panel's size and animation live in RollViewState; the CC lanes' record arms in
    RollToolState::armedLanes. */
struct RollExpressionPanelState
{
    // Header switches.
    /** 0 Strike: the velocity lane shows note-on velocities; 1 Release: release velocities. */
    int velocityEditMode = 0;
    /** Expression and CC point edits snap to the beat grid ("Snap"). The CC lane's "Lock" is
        RollViewState::ccPointsFollowNotes, which the note drags read. */
    bool expressionSnap = true;
    bool velocityRecArm = false;
    bool pressureRecArm = true;
    bool slideRecArm = true;
    bool panRecArm = false;
    /** The CC lane waiting for MIDI learn (its tab turns red); -1 none. */
    int ccLaneLearnId = -1;
    /** The processor's count of learnable controller messages when the learn began: the first
        message counted after it is the one learnt. */
    juce::uint32 ccLaneLearnBaseline = 0;

    // Velocity lane: a press or paint stroke runs (the painter enlarges the head of the note
    // set last), and whether the stroke has recorded its undo step yet.
    bool velocityStickPressed = false;
    int velocityPressedNoteId = -1;
    bool velocityUndoPushed = false;

    // Pressure, slide and pan lanes: presses, selection and drags of one note's curve points.
    bool exprPointPressed = false;
    int exprPointPressedNoteId = -1;
    int exprPointPressedIndex = -1;
    std::set<int> exprSelectedPoints;
    int exprSelectedPointsNoteId = -1;
    bool exprPointDragActive = false;
    int exprPointDragNoteId = -1;
    int exprPointDragIndex = -1;
    /** A pressed segment, by the index of its first point. */
    bool exprSegmentPressed = false;
    int exprSegmentPressedNoteId = -1;
    int exprSegmentPressedIndex = -1;
    /** Rubber band corners (x0, y0, x1, y1) in roll pixels. */
    bool exprLassoActive = false;
    std::array<float, 4> exprLassoRect {};

    // The same for the CC lane shown.
    bool ccPointPressed = false;
    int ccPointPressedLaneId = -1;
    int ccPointPressedIndex = -1;
    std::set<int> ccSelectedPoints;
    int ccSelectedPointsLaneId = -1;
    bool ccPointDragActive = false;
    int ccPointDragLaneId = -1;
    int ccPointDragIndex = -1;
    bool ccSegmentPressed = false;
    int ccSegmentPressedLaneId = -1;
    int ccSegmentPressedIndex = -1;
    bool ccLassoActive = false;
    std::array<float, 4> ccLassoRect {};

    // Panel ruler: range and paste cursor inside one note (fractions of its length, the range's
    // ends in either order), and in beats while a CC lane is shown.
    bool exprRangeSelectionShown = false;
    std::array<double, 2> exprRangeSelectionFractions {};
    int exprRangeSelectionNoteId = -1;
    bool exprPasteCursorShown = false;
    double exprPasteCursorFraction = 0.0;
    int exprPasteCursorNoteId = -1;
    bool ccRangeSelectionShown = false;
    std::array<double, 2> ccRangeSelectionBeats {};
    bool ccPasteCursorShown = false;
    double ccPasteCursorBeat = 0.0;

    // Hit rectangles of the header, stored by its painter. The lane buttons' rectangles are not
    // stored: PianoRollEditor::getExpressionHeaderLayout gives them to whoever tests a press.
    /** The title and its chevron: a press opens or closes the panel. */
    juce::Rectangle<float> expressionHeaderToggleBounds;
    /** One per drawn CC-lane tab, in lane order; kept while the panel is hidden. */
    std::vector<juce::Rectangle<float>> ccLaneTabBounds;
    juce::Rectangle<float> addCcLaneButtonBounds;
    /** Where the header's left group ends, plus a gap; the snap toolbar never starts left of it. */
    float expressionHeaderContentEnd = 100.0f;
    /** Free header space between the left group and the right-hand buttons; all zero when it is
        narrower than 60 px (times the UI scale). */
    juce::Rectangle<int> expressionHeaderFreeBounds;
    /** Told the new free space whenever it changes, so an owner can place something there. */
    std::function<void (juce::Rectangle<int>)> onExpressionHeaderSpaceChanged;

    // Snap toolbar items (empty while the toolbar is hidden, so a click there finds nothing).
    juce::Rectangle<float> timeSnapItemBounds;
    juce::Rectangle<float> pitchSnapItemBounds;
    juce::Rectangle<float> scaleLockItemBounds;

    // Drags the mouse code runs in the lanes and the panel ruler, besides the point, segment and
    // lasso states above that the painters show. Set by a press, cleared by the release.

    /** A Bezier handle pulled from a point: of a CC lane point (lane id) or of a note's curve
        point (note id, and the curve kind 1 pressure, 2 slide, 3 pan). */
    struct HandleDrag
    {
        bool active = false;
        int ownerId = -1;
        int curveKind = 0;
        int pointIndex = -1;
        bool isIn = false;
        /** The point had no handles: the side follows the pointer, after it left the press. */
        bool create = false;
        bool pulledClear = false;
        /** Alt at the press: the pair breaks and only the dragged side moves. */
        bool breakHandles = false;
        juce::Point<float> press;

        /** A drag of one handle side starting now; every other field starts afresh. */
        static HandleDrag starting (int ownerId, int curveKind, int pointIndex, bool isIn, bool create,
                                    bool breakHandles, juce::Point<float> press) noexcept
        {
            HandleDrag h;
            h.active = true;
            h.ownerId = ownerId;
            h.curveKind = curveKind;
            h.pointIndex = pointIndex;
            h.isIn = isIn;
            h.create = create;
            h.breakHandles = breakHandles;
            h.press = press;
            return h;
        }
    };

    /** Selected points moved together, led by the anchor: every point's (time, value) at the
        press, by index. */
    struct GroupDrag
    {
        bool active = false;
        int ownerId = -1;
        int curveKind = 0;
        int anchorIndex = -1;
        std::vector<std::pair<double, double>> pressPoints;
        double anchorTime = 0.0;
        double anchorValue = 0.0;
    };

    HandleDrag ccHandle, curveHandle;
    GroupDrag ccGroup, curveGroup;
    /** The tab a note curve's segment drag started on. */
    int exprSegmentPressedKind = 0;

    bool draggingExprPasteCursor = false;
    bool draggingExprRange = false;
    bool draggingCurveCursor = false;
    bool draggingCurveRange = false;

    /** Millisecond counter at the last refresh of a drag's copies and LFOs. */
    juce::uint32 exprDragRefreshMs = 0;
    /** The value the point menu copied (0..1); below 0 nothing is copied. */
    double curveClipboardValue = -1.0;

    bool isAnyDragActive() const noexcept
    {
        return velocityStickPressed || exprPointDragActive || exprSegmentPressed || exprLassoActive
            || ccPointDragActive || ccSegmentPressed || ccLassoActive || ccHandle.active
            || curveHandle.active || ccGroup.active || curveGroup.active || draggingExprPasteCursor
            || draggingExprRange || draggingCurveCursor || draggingCurveRange;
    }

    /** The pressure, slide, pan or CC lane's body, kept while nothing it shows changes. */
    ExpressionLanePicture lanePicture;
};
