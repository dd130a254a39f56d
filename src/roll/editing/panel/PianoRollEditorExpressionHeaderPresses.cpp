// The EXPRESSION panel's share of the press, the drag and the release: the header strip (open or
// closed), the 18 px ruler between the header and the body with its paste cursors and ranges, and
// the hand-over to the shown lane's editing (CcLaneEdits, CurveEdits, VelocityEdits). The header
// is tested against the same layout its painter draws (getExpressionHeaderLayout).

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/panel/ExpressionPointEdits.h"

#include <algorithm>

namespace
{
/** The header's buttons take a press on their edges too. */
bool containsInclusive (juce::Rectangle<float> r, const RollPress& press) noexcept
{
    // Both edges count here, so an empty rectangle would still match a press exactly on its
    // corner. The isEmpty test stops a button that has no room in the layout from taking that
    // press.
    return ! r.isEmpty() && press.x >= r.getX() && press.x <= r.getRight() && press.y >= r.getY()
        && press.y <= r.getBottom();
}

/** A ruler range shorter than these is a click that switches the range off. */
constexpr double kMinCcRangeBeats = 0.01;
// A fraction of the note's length, not beats: on a 4-beat note, 0.005 is 0.02 beats.
constexpr double kMinCurveRangeFraction = 0.005;
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionPanel (const RollPress& press)
{
    const float headerTop = getGridArea().getBottom();
    const float headerBottom = headerTop + static_cast<float> (view.laneStripHeight);

    // The bands are half-open from here down: a press exactly on headerTop belongs to the header,
    // and one exactly on headerBottom falls through to the ruler and the body.
    if (press.y < headerTop)
        return PressOutcome::passed;

    if (press.y < headerBottom)
        return view.expressionPanelOpen ? pressExpressionHeader (press) : pressExpressionHeaderClosed (press);

    // While the panel is closed only the header belongs to it, so a press below the header is left
    // for other handlers.
    if (! view.expressionPanelOpen)
        return PressOutcome::passed;

    // The ruler is asked before the lane. It passes the press on when y is outside its strip, or
    // when there is no focused note to mark, and the lane below then gets it.
    if (const auto outcome = pressExpressionRuler (press); outcome != PressOutcome::passed)
        return outcome;

    // Kind 0 is velocity, 1 to 3 are the focused note's curves, and 4 is a CC lane, which
    // expressionLaneIndex tells apart. An unknown kind swallows the press.
    switch (view.expressionLaneKind)
    {
        case 0:  return pressVelocityLane (press);
        case 1:
        case 2:
        case 3:  return pressExpressionCurve (press);
        case 4:  return pressCcLane (press);
        default: return PressOutcome::handled;
    }
}

PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionHeader (const RollPress& press)
{
    // Tab i is looked up as ccLaneCache[i] further down, so the cache is brought up to date before
    // the layout is fetched. With a stale cache a tab could open the wrong lane.
    syncCcLanes();
    const auto layout = getExpressionHeaderLayout();
    const int kind = view.expressionLaneKind;
    auto& ex = expressionPanel;

    // A tab's position is also its lane kind, so reordering these tabs would change which lane
    // each one opens.
    for (int i = 0; i < ExpressionHeaderLayout::kCurveTabCount; ++i)
        if (containsInclusive (layout.curveTabs[static_cast<size_t> (i)], press))
        {
            view.expressionLaneKind = i;
            return PressOutcome::handled;
        }

    for (size_t i = 0; i < layout.ccLaneTabs.size(); ++i)
    {
        if (! layout.ccLaneTabs[i].contains (press.x, press.y))
            continue;

        // A tab with no cached lane behind it still takes the press, but changes nothing.
        if (i < ccLaneCache.size())
        {
            const int laneId = ccLaneCache[i].id;

            // A right press opens the menu for the tab under the pointer without switching the
            // shown lane to it.
            if (press.right())
            {
                showLaneMenu (laneId, press.screenPosition);
            }
            else
            {
                view.expressionLaneKind = 4;
                // This holds the lane's id, not its position among the tabs: if the second tab's
                // lane has id 7, 7 is stored. The arming, the range release and findCachedCcLane
                // all rely on that.
                view.expressionLaneIndex = laneId;
            }
        }

        return PressOutcome::handled;
    }

    if (layout.addLaneButton.contains (press.x, press.y))
    {
        showAddLaneMenu (press.screenPosition, [this] (int code) { addLaneFromChoice (code); });
        return PressOutcome::handled;
    }

    // These two buttons act only while the velocity lane is shown; in other lanes the press goes
    // on to the tests below.
    if (kind == 0 && (containsInclusive (layout.strikeButton, press) || containsInclusive (layout.releaseButton, press)))
    {
        // Strike is tested first, so it wins on an edge both buttons share. Mode 1 makes
        // paintVelocityAt write release velocities, and mode 0 strike velocities.
        ex.velocityEditMode = containsInclusive (layout.strikeButton, press) ? 0 : 1;
        return PressOutcome::handled;
    }

    if (containsInclusive (layout.snapButton, press))
    {
        ex.expressionSnap = ! ex.expressionSnap;
        return PressOutcome::handled;
    }

    if (containsInclusive (layout.lockButton, press))
    {
        view.ccPointsFollowNotes = ! view.ccPointsFollowNotes;
        return PressOutcome::handled;
    }

    if (containsInclusive (layout.recButton, press))
    {
        // Arming applies to the shown lane. The four fixed lanes have a flag each, while CC lanes
        // are looked up by lane id, so each keeps its own state.
        switch (kind)
        {
            case 0:  ex.velocityRecArm = ! ex.velocityRecArm; break;
            case 1:  ex.pressureRecArm = ! ex.pressureRecArm; break;
            case 2:  ex.slideRecArm = ! ex.slideRecArm; break;
            case 3:  ex.panRecArm = ! ex.panRecArm; break;
            default:
            {
                auto& armed = tools.armedLanes[view.expressionLaneIndex];
                armed = ! armed;
                break;
            }
        }

        return PressOutcome::handled;
    }

    if (containsInclusive (layout.simpButton, press))
    {
        if (kind == 4)
            openCcLaneSimplify();
        else
            openExpressionSimplify();

        return PressOutcome::handled;
    }

    // The toggle is tested last, so a tab or button lying over it wins.
    if (layout.toggleBounds.contains (press.x, press.y))
    {
        toggleExpressionPanel();
        return PressOutcome::handled;
    }

    // Between the tabs and buttons: nothing changes, so nothing is drawn again.
    return PressOutcome::handledQuietly;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionHeaderClosed (const RollPress& press)
{
    const auto& ex = expressionPanel;

    // The scale lock sits over the snap items' edges and wins there.
    if (ex.scaleLockItemBounds.contains (press.x, press.y))
    {
        openScaleHighlightDialog();
        return PressOutcome::handled;
    }

    // Time snap wins where the two items overlap, so at most one of these flags is true and the
    // choices below need no further check.
    const bool onTimeSnap = ex.timeSnapItemBounds.contains (press.x, press.y);
    const bool onPitchSnap = ! onTimeSnap && ex.pitchSnapItemBounds.contains (press.x, press.y);

    if (! onTimeSnap && ! onPitchSnap)
    {
        if (! getExpressionHeaderLayout().toggleBounds.contains (press.x, press.y))
            return PressOutcome::handledQuietly;

        toggleExpressionPanel();
        return PressOutcome::handled;
    }

    // A right press opens the menu for the item under the pointer and leaves its switch alone; any
    // other press flips the switch.
    if (press.right())
        showSnappingMenu (onTimeSnap ? ex.timeSnapItemBounds : ex.pitchSnapItemBounds);
    else if (onTimeSnap)
        timeline.timeSnapEnabled = ! timeline.timeSnapEnabled;
    else
        timeline.pitchSnapEnabled = ! timeline.pitchSnapEnabled;

    return PressOutcome::handled;
}

//==================================================================================================
namespace
{
/** Where x falls in the note, 0..1 (0 for a note without width), on the time grid unless free. */
double rulerTimeInNote (const PianoRollEditor& roll, const Note& note, float x, bool free)
{
    const float x0 = roll.beatToX (note.startBeat);
    const float x1 = roll.beatToX (note.startBeat + note.lengthBeats);
    // A note drawn from x 100 to 300 and pressed at 150 gives 0.25. Presses outside the note clamp
    // to its nearer end, and the x1 > x0 test avoids dividing by zero.
    double t = x1 > x0 ? std::clamp (static_cast<double> ((x - x0) / (x1 - x0)), 0.0, 1.0) : 0.0;

    // The grid is in beats, so t is turned into a beat, snapped and turned back. For a note at
    // beat 1 lasting 2, t 0.3 is beat 1.6; if that snaps to 1.5, t becomes 0.25. The clamp is
    // needed because the snapped beat can lie outside the note.
    if (! free && note.lengthBeats > 0.0)
        t = std::clamp ((roll.snapTime (note.startBeat + t * note.lengthBeats, false) - note.startBeat) / note.lengthBeats,
                        0.0, 1.0);

    return t;
}
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionRuler (const RollPress& press)
{
    const auto strip = getExpressionRulerArea();

    // Only the height is tested, so a press left or right of the focused note still counts and
    // marks that note's nearer end.
    if (press.y < strip.getY() || press.y >= strip.getBottom())
        return PressOutcome::passed;

    auto& ex = expressionPanel;
    const int kind = view.expressionLaneKind;

    if (kind == 4)
    {
        // CC marks are beats on the timeline, never below 0, while the curve marks further down
        // are fractions of one note. Alt is passed as snapTime's second argument, as in the drag,
        // so both place marks alike.
        const double beat = std::max (0.0, snapTime (xToBeat (press.x), press.alt()));

        if (press.right())
        {
            ex.ccRangeSelectionShown = true;
            // Both ends start at the press and the drag moves only the second, so a right click
            // without a drag leaves a zero-width range that the release switches off.
            ex.ccRangeSelectionBeats = { beat, beat };
            ex.draggingExprRange = true;
        }
        else
        {
            ex.ccPasteCursorShown = true;
            ex.ccPasteCursorBeat = beat;
            ex.draggingExprPasteCursor = true;
            // Only the range mark goes; the points an earlier range selected stay selected.
            ex.ccRangeSelectionShown = false;
        }

        return PressOutcome::handled;
    }

    const Note* focus = kind >= 1 && kind <= 3 ? noteStore->findNote (selection.focusNoteId) : nullptr;

    // Without a note to mark, the velocity lane and the curves take the press as a body press.
    if (focus == nullptr)
        return PressOutcome::passed;

    const double t = rulerTimeInNote (*this, *focus, press.x, press.alt());

    if (press.right())
    {
        ex.exprRangeSelectionShown = true;
        ex.exprRangeSelectionFractions = { t, t };
        // The id is kept so that the drag and the release go on working with this note even if the
        // focus moves to another.
        ex.exprRangeSelectionNoteId = focus->id;
        ex.draggingCurveRange = true;
    }
    else
    {
        ex.exprPasteCursorShown = true;
        ex.exprPasteCursorFraction = t;
        ex.exprPasteCursorNoteId = focus->id;
        ex.draggingCurveCursor = true;
        ex.exprRangeSelectionShown = false;
    }

    return PressOutcome::handled;
}

//==================================================================================================
bool PianoRollEditor::dragExpressionPanel (const RollPress& press)
{
    // The ruler comes first because its flags show that the gesture began there; the lanes are
    // tried only when none is set.
    if (dragExpressionRuler (press))
        return true;

    // The velocity stroke keeps the drag even between sticks, where dragVelocityLane paints
    // nothing.
    if (expressionPanel.velocityStickPressed)
    {
        dragVelocityLane (press);
        return true;
    }

    return dragCcLane (press) || dragExpressionCurve (press);
}

bool PianoRollEditor::dragExpressionRuler (const RollPress& press)
{
    auto& ex = expressionPanel;

    if (ex.draggingExprPasteCursor || ex.draggingExprRange)
    {
        // The second end may move left of the first. It is stored as it comes, and
        // releaseExpressionRuler sorts the two.
        const double beat = std::max (0.0, snapTime (xToBeat (press.x), press.alt()));
        (ex.draggingExprPasteCursor ? ex.ccPasteCursorBeat : ex.ccRangeSelectionBeats[1]) = beat;
        repaintRoll();
        return true;
    }

    if (! ex.draggingCurveCursor && ! ex.draggingCurveRange)
        return false;

    const int noteId = ex.draggingCurveCursor ? ex.exprPasteCursorNoteId : ex.exprRangeSelectionNoteId;

    // A note deleted under the drag leaves the mark where it was.
    if (const auto* note = noteStore->findNote (noteId))
    {
        const double t = rulerTimeInNote (*this, *note, press.x, press.alt());
        (ex.draggingCurveCursor ? ex.exprPasteCursorFraction : ex.exprRangeSelectionFractions[1]) = t;
        repaintRoll();
    }

    // The drag counts as taken even when the note is gone, so it does not fall through to the
    // lanes.
    return true;
}

//==================================================================================================
bool PianoRollEditor::releaseExpressionPanelGestures (const RollPress&)
{
    // Passing true ends only a lasso here; point, group and handle drags stay active for
    // releaseLaneDrags.
    return releaseExpressionRuler() || releaseExpressionCurve (true);
}

bool PianoRollEditor::releaseExpressionRuler()
{
    auto& ex = expressionPanel;

    if (ex.draggingExprPasteCursor || ex.draggingCurveCursor)
    {
        ex.draggingExprPasteCursor = false;
        ex.draggingCurveCursor = false;
        repaintRoll();
        return true;
    }

    if (ex.draggingExprRange)
    {
        ex.draggingExprRange = false;
        // std::minmax returns references, so lo and hi refer to the stored range itself; changing
        // ccRangeSelectionBeats before the loop below would change them too.
        const auto [lo, hi] = std::minmax (ex.ccRangeSelectionBeats[0], ex.ccRangeSelectionBeats[1]);

        // A range from beat 2.0 to 2.005 is 0.005 wide and is switched off. The earlier point
        // selection is left alone in that case.
        if (hi - lo < kMinCcRangeBeats)
        {
            ex.ccRangeSelectionShown = false;
        }
        else
        {
            // The selection holds indices into the roll's copy of the lane, so the copy is renewed
            // before they are collected; indices from an older copy could name other points.
            recopyCcLanes();
            ex.ccSelectedPoints.clear();
            ex.ccSelectedPointsLaneId = view.expressionLaneIndex;

            if (const auto* lane = findCachedCcLane (view.expressionLaneIndex))
                for (size_t i = 0; i < lane->points.size(); ++i)
                    if (lo <= lane->points[i].time && lane->points[i].time <= hi)
                        ex.ccSelectedPoints.insert (static_cast<int> (i));
        }

        repaintRoll();
        return true;
    }

    if (ex.draggingCurveRange)
    {
        ex.draggingCurveRange = false;
        const auto [lo, hi] = std::minmax (ex.exprRangeSelectionFractions[0], ex.exprRangeSelectionFractions[1]);

        if (hi - lo < kMinCurveRangeFraction)
        {
            ex.exprRangeSelectionShown = false;
        }
        else if (ex.exprRangeSelectionNoteId >= 0)
        {
            // The old selection is dropped and the new owner set before the lookup, so a deleted
            // note or a missing curve leaves an empty selection rather than another note's
            // indices.
            ex.exprSelectedPoints.clear();
            ex.exprSelectedPointsNoteId = ex.exprRangeSelectionNoteId;

            const auto* note = noteStore->findNote (ex.exprRangeSelectionNoteId);

            if (const auto* curve = note != nullptr ? ExpressionPointEdits::shownCurve (*note, view.expressionLaneKind) : nullptr)
                for (size_t i = 0; i < curve->size(); ++i)
                    if (lo <= (*curve)[i].time && (*curve)[i].time <= hi)
                        ex.exprSelectedPoints.insert (static_cast<int> (i));
        }

        repaintRoll();
        return true;
    }

    return false;
}

bool PianoRollEditor::releaseLaneDrags (const RollPress&)
{
    auto& ex = expressionPanel;

    if (ex.velocityStickPressed)
    {
        ex.velocityStickPressed = false;
        ex.velocityPressedNoteId = -1;
        // Cleared so that the next stroke pushes an undo step of its own.
        ex.velocityUndoPushed = false;
        clearEditGesture();
        repaintRoll();
        return true;
    }

    // Handle and segment drags edit the lane in place; its LFOs and the roll's copy catch up now.
    if (ex.ccHandle.active || ex.ccSegmentPressed)
    {
        // The id is read before the resets below wipe it, since refreshCcLaneDrag needs it
        // afterwards.
        const int laneId = ex.ccHandle.active ? ex.ccHandle.ownerId : ex.ccSegmentPressedLaneId;
        ex.ccHandle = {};
        ex.ccSegmentPressed = false;
        ex.ccSegmentPressedLaneId = -1;
        ex.ccSegmentPressedIndex = -1;
        ex.ccPointPressed = false;
        refreshCcLaneDrag (laneId, true);
        clearEditGesture();
        repaintRoll();
        return true;
    }

    if (ex.exprSegmentPressed)
    {
        const int noteId = ex.exprSegmentPressedNoteId;
        ex.exprSegmentPressed = false;
        ex.exprSegmentPressedNoteId = -1;
        ex.exprSegmentPressedIndex = -1;

        // An id of -1 means no note owns the segment, so there is nothing to finish.
        if (noteId >= 0)
            finishPointDrag (noteId);

        clearEditGesture();
        repaintRoll();
        return true;
    }

    if (ex.ccPointDragActive || ex.ccGroup.active || ex.ccLassoActive)
    {
        ex.ccPointDragActive = false;
        ex.ccPointDragLaneId = -1;
        ex.ccPointDragIndex = -1;
        ex.ccPointPressed = false;
        ex.ccGroup = {};
        ex.ccLassoActive = false;
        clearEditGesture();
        repaintRoll();
        return true;
    }

    return releaseExpressionCurve (false);
}

bool PianoRollEditor::releaseExpressionCurve (bool boxOnly)
{
    auto& ex = expressionPanel;

    if (ex.exprLassoActive)
    {
        ex.exprLassoActive = false;
        clearEditGesture();
        repaintRoll();
        return true;
    }

    // With boxOnly set, a running point, group or handle drag is reported as not released and
    // keeps its state.
    if (boxOnly || ! (ex.exprPointDragActive || ex.curveGroup.active || ex.curveHandle.active))
        return false;

    // The owner must be read before the resets below. Point, group and handle are asked in that
    // order, and the first active one gives the note to finish.
    const int noteId = ex.exprPointDragActive ? ex.exprPointDragNoteId
                     : ex.curveGroup.active   ? ex.curveGroup.ownerId
                                              : ex.curveHandle.ownerId;
    ex.exprPointDragActive = false;
    ex.exprPointDragNoteId = -1;
    ex.exprPointDragIndex = -1;
    ex.exprPointPressed = false;
    ex.curveGroup = {};
    ex.curveHandle = {};

    if (noteId >= 0)
        finishPointDrag (noteId);

    clearEditGesture();
    repaintRoll();
    return true;
}

void PianoRollEditor::endExpressionPanelDrags()
{
    // Drops every panel drag at once, whichever is running, without the finishing calls the
    // release methods make and without turning a ruler range into a selection.
    auto& ex = expressionPanel;
    ex.velocityStickPressed = false;
    ex.velocityPressedNoteId = -1;
    ex.velocityUndoPushed = false;
    ex.ccHandle = {};
    ex.curveHandle = {};
    ex.ccGroup = {};
    ex.curveGroup = {};
    ex.ccPointDragActive = ex.ccSegmentPressed = ex.ccLassoActive = ex.ccPointPressed = false;
    ex.exprPointDragActive = ex.exprSegmentPressed = ex.exprLassoActive = ex.exprPointPressed = false;
    ex.draggingExprPasteCursor = ex.draggingExprRange = ex.draggingCurveCursor = ex.draggingCurveRange = false;

    // A drag cut off here may already have changed lanes or notes, so both of the roll's copies
    // are brought up to date.
    recopyCcLanes();
    syncNoteCache();
}
