// The EXPRESSION panel's CC lane as a breakpoint editor: a press adds, picks, deletes or menus a
// point, pulls a handle, bends a segment or starts a box; the drags move one point or a block of
// selected points (never through an unselected neighbour), shape handles and bends, and follow
// the box. Points are hit where the lane painter draws them (expressionValueToY).

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/CcLaneLfos.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/panel/ExpressionPointEdits.h"
#include "ui/foundation/KeyBindings.h"

#include <algorithm>

using namespace ExpressionPointEdits;

namespace
{
/** A press this close to a point is on the point, not on a handle near it. */
constexpr float kOnPointPx = 7.0f;
// Reach for points and handles alike. It exceeds kOnPointPx, so a press 7 to 10 px from a point
// can still take a selected point's handle instead of the point.
constexpr float kHitPx = 10.0f;
/** A segment is hit this close above or below its curve. */
constexpr float kCurveReachPx = 12.0f;
/** Presses just outside the body still edit the lane. */
constexpr float kBodySlackPx = 12.0f;
/** Handle and segment drags draw LFOs and copy the lanes at most this often. */
constexpr juce::uint32 kDragRefreshMs = 16;
constexpr int kHighlightSelectGesture = 0;

// Entry i belongs to lane.points[i], so an index found by a hit test or a box can be used on the
// lane directly.
std::vector<juce::Point<float>> pointPositions (const PianoRollEditor& roll, const CcLane& lane,
                                                juce::Rectangle<float> body)
{
    std::vector<juce::Point<float>> positions;
    positions.reserve (lane.points.size());

    for (const auto& p : lane.points)
        positions.emplace_back (roll.beatToX (p.time), PianoRollEditor::expressionValueToY (p.value, body));

    return positions;
}

bool hasHandle (const CurvePoint& p, bool isIn) noexcept
{
    return isIn ? (p.handleInX != 0.0 || p.handleInY != 0.0) : (p.handleOutX != 0.0 || p.handleOutY != 0.0);
}

// Handles are stored relative to their point, in beats and in value. Screen y grows downwards, so
// the value offset is subtracted: at 100 px per beat a handle of (0.5, 0.2) is drawn 50 px to the
// right of its point and above it.
juce::Point<float> handlePosition (const PianoRollEditor& roll, const CurvePoint& p, bool isIn,
                                   juce::Rectangle<float> body)
{
    const double hx = isIn ? p.handleInX : p.handleOutX;
    const double hy = isIn ? p.handleInY : p.handleOutY;
    return { roll.beatToX (p.time) + static_cast<float> (hx) * roll.getPixelsPerBeat(),
             PianoRollEditor::expressionValueToY (p.value, body) - PianoRollEditor::expressionValueToHeight (hy, body) };
}

/** The first segment enclosing the beat whose curve passes within reach of y; -1 none. */
int segmentAt (const CcLane& lane, double beat, float y, juce::Rectangle<float> body)
{
    if (lane.points.size() < 2)
        return -1;

    // One curve height serves the whole loop, which then only looks for the segment holding the
    // beat. A beat exactly on a shared point goes to the earlier segment.
    const float curveY = PianoRollEditor::expressionValueToY (lane.valueAt (beat), body);

    for (size_t n = 0; n + 1 < lane.points.size(); ++n)
        if (lane.points[n].time <= beat && beat <= lane.points[n + 1].time && std::abs (curveY - y) <= kCurveReachPx)
            return static_cast<int> (n);

    return -1;
}

bool isValidIndex (int index, const CurvePointList& points) noexcept
{
    return index >= 0 && static_cast<size_t> (index) < points.size();
}
} // namespace

//==================================================================================================
void PianoRollEditor::recopyCcLanes()
{
    // This replaces the cached lanes, so a pointer got from findCachedCcLane before the call must
    // be looked up again after it.
    ccLaneCacheVersion = static_cast<std::int64_t> (noteStore->getCcLaneVersion());
    ccLaneCache = noteStore->copyCcLanes();
}

const CcLane* PianoRollEditor::findCachedCcLane (int laneId) const noexcept
{
    for (const auto& lane : ccLaneCache)
        if (lane.id == laneId)
            return &lane;

    return nullptr;
}

std::pair<double, double> PianoRollEditor::ccBeatAndValueAt (const RollPress& press) const
{
    // Alt switches snapping off for this one event. The floor at beat 0 comes after the snap, so
    // it holds for snapped and free beats alike.
    const auto body = getExpressionPanelArea();
    double beat = xToBeat (press.x);
    double value = expressionYToValue (press.y, body);

    if (expressionPanel.expressionSnap && ! press.alt())
    {
        beat = snapTime (beat, false);
        value = snapValue (value, body.getHeight());
    }

    return { std::max (0.0, beat), value };
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressCcLane (const RollPress& press)
{
    // Targets are tried in a fixed order and the first match takes the press: handles of selected
    // points, then points. After those a right press tries LFO ranges and segments, while a left
    // press tries the box, an Alt bend and at last a new point. Moving a test changes what wins
    // where targets overlap.
    const auto body = getExpressionPanelArea();

    if (! body.expanded (kBodySlackPx).contains (press.x, press.y))
        return PressOutcome::handled;

    // Indices found below are handed to the store, so the hit test has to run on a fresh copy of
    // the points.
    recopyCcLanes();
    const auto* shown = findCachedCcLane (view.expressionLaneIndex);

    if (shown == nullptr)
        return PressOutcome::handled;

    // Store calls below copy the lanes again; the press works on the lane as it found it.
    const CcLane lane = *shown;
    auto& ex = expressionPanel;
    const juce::Point<float> at { press.x, press.y };
    const auto positions = pointPositions (*this, lane, body);
    // Selected indices mean something only for the lane they were taken from, so a selection left
    // on another lane does not count here.
    const bool laneSelected = ex.ccSelectedPointsLaneId == lane.id;

    // A handle of a selected point, unless the press is right on a point.
    if (! press.right() && laneSelected && ! anyWithin (positions, at, kOnPointPx))
        for (const int index : ex.ccSelectedPoints)
        {
            // The selection holds bare indices, which may no longer fit the lane.
            if (! isValidIndex (index, lane.points))
                continue;

            const auto& point = lane.points[static_cast<size_t> (index)];

            for (const bool isIn : { true, false })
                if (hasHandle (point, isIn) && handlePosition (*this, point, isIn, body).getDistanceFrom (at) < kHitPx)
                {
                    // The drag handlers push no undo step themselves; the one taken here, before
                    // the first write, covers the whole drag.
                    noteStore->pushUndo();
                    startCcHandleDrag (press, lane.id, index, isIn, false, press.alt());
                    return PressOutcome::handled;
                }
        }

    const int hit = nearestWithin (positions, at, kHitPx);
    const bool hitSelected = hit >= 0 && laneSelected && ex.ccSelectedPoints.count (hit) > 0;
    // With two or more points selected and the hit one among them, a right press opens the menu
    // for all of them and a left press drags them as a block.
    const bool inGroup = hitSelected && ex.ccSelectedPoints.size() > 1;
    const double beat = xToBeat (press.x);

    if (press.right())
    {
        if (hit >= 0)
        {
            // A lone point stays: a lane always keeps one.
            if (inGroup)
                showCcPointMenu (lane, press.screenPosition);
            else if (lane.points.size() > 1)
                deleteCcPoint (lane.id, hit);

            return PressOutcome::handled;
        }

        // An LFO is hit by its beat range alone, at any height, so within that range it wins over
        // the segment menu below. Where ranges overlap, the first in the list is taken.
        for (size_t i = 0; i < lane.lfos.size(); ++i)
            if (lane.lfos[i].startT <= beat && beat <= lane.lfos[i].endT)
            {
                showCcLaneLfoMenu (lane.id, static_cast<int> (i), press.screenPosition);
                return PressOutcome::handled;
            }

        if (const int n = segmentAt (lane, beat, press.y, body); n >= 0)
        {
            juce::PopupMenu menu;
            menu.addItem (1, "Add LFO...", canOpenLfoDialog());
            // The callback may run after this press has returned and the editor has gone, so the
            // SafePointer is tested before any member is used. The lane id and segment index are
            // captured by value because the local lane copy ends with this function.
            showRollMenu (std::move (menu), press.screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), laneId = lane.id, n] (int result) {
                if (safe == nullptr)
                    return;

                if (result == 1)
                    openCcLaneLfoDialog (laneId, n, n + 1);
            });
            return PressOutcome::handled;
        }

        // A right press that met no point, LFO or segment only drops the selection, which takes no
        // undo step.
        if (! ex.ccSelectedPoints.empty())
        {
            ex.ccSelectedPoints.clear();
            ex.ccSelectedPointsLaneId = -1;
        }

        return PressOutcome::handled;
    }

    if (hit >= 0)
    {
        const auto& point = lane.points[static_cast<size_t> (hit)];

        // On a lane with a single point a double press is not a deletion and goes on below as an
        // ordinary press.
        if (press.clicks >= 2 && lane.points.size() > 1)
        {
            deleteCcPoint (lane.id, hit);
            return PressOutcome::handled;
        }

        if (press.alt() || press.middle())
        {
            noteStore->pushUndo();

            if (press.alt() && hitSelected && point.hasHandles())
            {
                // The local lane is a copy, so the edit goes to the store's own lane, looked up by
                // id and checked again. The recopy that follows brings the cache into line.
                if (auto* live = noteStore->findCcLane (lane.id); live != nullptr && isValidIndex (hit, live->points))
                    clearHandles (live->points[static_cast<size_t> (hit)]);

                recopyCcLanes();
                return PressOutcome::handled;
            }

            // Shift extends a selection only within its own lane; indices kept from another lane
            // would name unrelated points here.
            if (! press.shift() || ! laneSelected)
                ex.ccSelectedPoints.clear();

            ex.ccSelectedPoints.insert (hit);
            ex.ccSelectedPointsLaneId = lane.id;
            // A point without handles starts with create set: followHandlePull then waits for 8 px
            // of travel and picks the side itself, so the false for isIn is only a starting value.
            // A point that has handles drags its out handle from the first move.
            startCcHandleDrag (press, lane.id, hit, false, ! point.hasHandles(), false);
            return PressOutcome::handled;
        }

        noteStore->pushUndo();
        ex.ccPointPressed = true;
        ex.ccPointPressedLaneId = lane.id;
        ex.ccPointPressedIndex = hit;
        setEditGesture (7);

        if (inGroup)
        {
            auto& g = ex.ccGroup;
            g.active = true;
            g.ownerId = lane.id;
            g.anchorIndex = hit;
            g.anchorTime = point.time;
            g.anchorValue = point.value;
            // Each drag event starts again from these press positions, so limits and clamping do
            // not add up from event to event. The list holds the unselected points too: that keeps
            // its places equal to the lane's indices and gives limitGroupShift the neighbours it
            // must respect.
            g.pressPoints.clear();

            for (const auto& p : lane.points)
                g.pressPoints.emplace_back (p.time, p.value);

            return PressOutcome::handled;
        }

        // Shift adds the point to the lane's selection, yet the drag started here moves this point
        // alone. A block drag needs the point to have been selected before the press.
        if ((! press.shift() && ! hitSelected) || ! laneSelected)
            ex.ccSelectedPoints.clear();

        ex.ccSelectedPoints.insert (hit);
        ex.ccSelectedPointsLaneId = lane.id;
        ex.ccPointDragActive = true;
        ex.ccPointDragLaneId = lane.id;
        ex.ccPointDragIndex = hit;
        return PressOutcome::handled;
    }

    // Past this line the press has missed every point, and a middle press on empty ground does
    // nothing.
    if (! press.left())
        return PressOutcome::handled;

    if (KeyBindings::get().isGestureModifierDown (kHighlightSelectGesture, press.mods))
    {
        ex.ccLassoActive = true;
        // The first two entries keep the press corner and the last two follow the pointer. They
        // are not sorted, so the drag has to order them before it builds a rectangle.
        ex.ccLassoRect = { press.x, press.y, press.x, press.y };

        if (! press.shift())
        {
            ex.ccSelectedPoints.clear();
            ex.ccSelectedPointsLaneId = -1;
        }

        setEditGesture (12);
        return PressOutcome::handled;
    }

    if (press.alt())
        if (const int n = segmentAt (lane, beat, press.y, body); n >= 0)
        {
            // The undo step has to come first, because the flags are written straight into the
            // store's lane. Checking n + 1 covers n too, since n is not negative here.
            noteStore->pushUndo();

            // A bent segment's handles move apart from their partners.
            if (auto* live = noteStore->findCcLane (lane.id); live != nullptr && isValidIndex (n + 1, live->points))
                live->points[static_cast<size_t> (n)].handlesBroken = live->points[static_cast<size_t> (n + 1)].handlesBroken = true;

            recopyCcLanes();
            // Only handles of selected points can be grabbed, so selecting both ends lets the next
            // press take hold of the handles this bend creates.
            ex.ccSelectedPoints = { n, n + 1 };
            ex.ccSelectedPointsLaneId = lane.id;
            ex.ccSegmentPressed = true;
            ex.ccSegmentPressedLaneId = lane.id;
            ex.ccSegmentPressedIndex = n;
            setEditGesture (5);
            return PressOutcome::handled;
        }

    // A new point, dragged on at once.
    const auto [newBeat, newValue] = ccBeatAndValueAt (press);
    // The selection goes before the insertion, because a new point can shift the indices of those
    // after it.
    ex.ccSelectedPoints.clear();
    ex.ccSelectedPointsLaneId = -1;
    noteStore->pushUndo();
    noteStore->insertCcLanePoint (lane.id, newBeat, newValue);
    recopyCcLanes();

    // The new point's index is found by its beat, within 0.001, and the first match is taken. If
    // none matches, the point drag does not start.
    if (const auto* added = findCachedCcLane (lane.id))
        for (size_t i = 0; i < added->points.size(); ++i)
            if (std::abs (added->points[i].time - newBeat) <= kNeighbourGap)
            {
                ex.ccPointDragActive = true;
                ex.ccPointDragLaneId = lane.id;
                ex.ccPointDragIndex = static_cast<int> (i);
                ex.ccPointPressed = true;
                ex.ccPointPressedLaneId = lane.id;
                ex.ccPointPressedIndex = static_cast<int> (i);
                break;
            }

    setEditGesture (7);
    return PressOutcome::handled;
}

// Takes its own undo step and drops the whole selection, since indices above the deleted one no
// longer name the same points. The callers make sure beforehand that the lane has more than one
// point.
void PianoRollEditor::deleteCcPoint (int laneId, int index)
{
    noteStore->pushUndo();
    noteStore->deleteCcLanePoint (laneId, index);
    recopyCcLanes();
    expressionPanel.ccSelectedPoints.clear();
    expressionPanel.ccSelectedPointsLaneId = -1;
}

void PianoRollEditor::showCcPointMenu (const CcLane& lane, juce::Point<int> screenPosition)
{
    // Copied now, because the selection may change while the menu is open. A std::set iterates in
    // ascending order, so front is the lowest index and back the highest, which the callback
    // relies on.
    const std::vector<int> selected (expressionPanel.ccSelectedPoints.begin(), expressionPanel.ccSelectedPoints.end());

    juce::PopupMenu menu;
    menu.addItem (1, "Delete " + pointCount (static_cast<int> (selected.size())));
    menu.addSeparator();
    menu.addItem (4, "Add LFO...", canOpenLfoDialog());

    showRollMenu (std::move (menu), screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), laneId = lane.id, selected] (int result) {
        if (safe == nullptr)
            return;

        // Points 2, 5 and 7 open the dialog with 2 and 7; a single point gives no range, so
        // nothing opens.
        if (result == 4 && selected.size() >= 2)
            openCcLaneLfoDialog (laneId, selected.front(), selected.back());

        if (result != 1)
            return;

        // The lane may have changed or gone since the menu opened, so it is looked up afresh, and
        // indices that no longer fit are skipped below.
        recopyCcLanes();
        const auto* current = findCachedCcLane (laneId);

        if (current == nullptr || current->points.size() < 2)
            return;

        noteStore->pushUndo();
        // Counted by hand, as the cached lane is not copied again between deletions. With four
        // points, all selected, indices 3, 2 and 1 go and index 0 stays.
        auto count = current->points.size();

        // From the highest index down, so the lower ones keep their places; the last point stays.
        for (auto it = selected.rbegin(); it != selected.rend() && count > 1; ++it)
            if (*it >= 0 && static_cast<size_t> (*it) < count)
            {
                noteStore->deleteCcLanePoint (laneId, *it);
                --count;
            }

        recopyCcLanes();
        expressionPanel.ccSelectedPoints.clear();
        expressionPanel.ccSelectedPointsLaneId = -1;
        repaintRoll();
    });
}

void PianoRollEditor::startCcHandleDrag (const RollPress& press, int laneId, int pointIndex, bool isIn, bool create,
                                         bool breakHandles)
{
    // The press position goes along because followHandlePull measures the pull from it and picks
    // the side by it.
    expressionPanel.ccHandle = RollExpressionPanelState::HandleDrag::starting (laneId, 0, pointIndex, isIn, create, breakHandles,
                                                                             { press.x, press.y });
    setEditGesture (5);
}

//==================================================================================================
bool PianoRollEditor::dragCcLane (const RollPress& press)
{
    // The state set by pressCcLane decides which handler gets the event, and the first active
    // gesture in this order wins. False tells the caller that no gesture of this lane is running.
    auto& ex = expressionPanel;

    if (ex.ccHandle.active)
        dragCcHandle (press);
    else if (ex.ccSegmentPressed)
        dragCcSegment (press);
    else if (ex.ccPointDragActive)
        dragCcPoint (press);
    else if (ex.ccGroup.active)
        dragCcPoints (press);
    else if (ex.ccLassoActive)
    {
        ex.ccLassoRect[2] = press.x;
        ex.ccLassoRect[3] = press.y;
        // The corners are sorted here so that a box drawn upwards or to the left works as well.
        const auto box = juce::Rectangle<float>::leftTopRightBottom (std::min (ex.ccLassoRect[0], press.x),
                                                                     std::min (ex.ccLassoRect[1], press.y),
                                                                     std::max (ex.ccLassoRect[0], press.x),
                                                                     std::max (ex.ccLassoRect[1], press.y));
        // The selection is rebuilt from the box on each move, so a point drops out again once the
        // box no longer covers it.
        ex.ccSelectedPoints.clear();
        ex.ccSelectedPointsLaneId = view.expressionLaneIndex;

        if (const auto* lane = findCachedCcLane (view.expressionLaneIndex))
            ex.ccSelectedPoints = indicesInside (pointPositions (*this, *lane, getExpressionPanelArea()), box);

        repaintRoll();
    }
    else
        return false;

    return true;
}

void PianoRollEditor::dragCcHandle (const RollPress& press)
{
    auto& h = expressionPanel.ccHandle;
    const juce::Point<float> pointer { press.x, press.y };

    if (! ExpressionPointEdits::followHandlePull (h, pointer))
        return;

    // Looked up again on each event instead of being kept from the press, so a lane or point that
    // has gone meanwhile ends the edit quietly.
    auto* lane = noteStore->findCcLane (h.ownerId);

    if (lane == nullptr || ! isValidIndex (h.pointIndex, lane->points))
        return;

    const auto body = getExpressionPanelArea();
    auto& point = lane->points[static_cast<size_t> (h.pointIndex)];
    const juce::Point<float> at { beatToX (point.time), expressionValueToY (point.value, body) };
    const auto pull = handlePull (at, pointer, press.shift());

    // This must come before setPulledHandle, which mirrors the pull to the other side while the
    // pair is joined. A handle just being drawn out leaves the flag as it is.
    if (h.breakHandles && ! h.create)
        point.handlesBroken = true;

    // Pixels become beats and value, and the minus turns downward screen y into upward value. At
    // 100 px per beat a pull of 50 px to the right gives 0.5 beats.
    setPulledHandle (point, h.isIn, pull.x / getPixelsPerBeat(), -expressionPixelsToValue (pull.y, body));
    refreshCcLaneDrag (h.ownerId, false);
}

void PianoRollEditor::dragCcSegment (const RollPress& press)
{
    const auto& ex = expressionPanel;
    auto* lane = noteStore->findCcLane (ex.ccSegmentPressedLaneId);
    const int n = ex.ccSegmentPressedIndex;

    if (lane == nullptr || ! isValidIndex (n, lane->points) || ! isValidIndex (n + 1, lane->points))
        return;

    auto& a = lane->points[static_cast<size_t> (n)];
    auto& b = lane->points[static_cast<size_t> (n + 1)];
    const double span = b.time - a.time;

    // Keeps the division by span below away from zero and leaves segments no wider than the gap
    // unbent.
    if (span <= kNeighbourGap)
        return;

    // Both handles aim at one spot of the segment, never quite at its ends.
    const auto body = getExpressionPanelArea();
    // With ends at beats 2 and 4 and the pointer at beat 3, the fraction is 0.5 and the aim 3, so
    // the out handle gets 1 and the in handle -1. A pointer left of beat 2 is held at 0.05, an aim
    // of 2.1.
    const double fraction = std::clamp ((xToBeat (press.x) - a.time) / span, 0.05, 0.95);
    const double aim = a.time + fraction * span;
    a.handleOutX = aim - a.time;
    // The point's y minus the pointer's is positive when the pointer is above the point, which is
    // the upward sign handlePosition expects.
    a.handleOutY = expressionPixelsToValue (expressionValueToY (a.value, body) - press.y, body);
    b.handleInX = aim - b.time;
    b.handleInY = expressionPixelsToValue (expressionValueToY (b.value, body) - press.y, body);

    refreshCcLaneDrag (ex.ccSegmentPressedLaneId, false);
}

void PianoRollEditor::dragCcPoint (const RollPress& press)
{
    const auto& ex = expressionPanel;
    const int laneId = ex.ccPointDragLaneId;
    const int index = ex.ccPointDragIndex;
    const auto* lane = findCachedCcLane (laneId);

    if (lane == nullptr || ! isValidIndex (index, lane->points))
        return;

    auto [beat, value] = ccBeatAndValueAt (press);
    const auto& points = lane->points;
    const auto i = static_cast<size_t> (index);
    // While the neighbours leave room, the point cannot pass them, so it keeps its place in the
    // list and the index stored at the press stays right for the next event.
    beat = limitBetweenNeighbours (beat, i > 0 ? std::optional<double> (points[i - 1].time) : std::nullopt,
                                   i + 1 < points.size() ? std::optional<double> (points[i + 1].time) : std::nullopt);

    noteStore->moveCcLanePoint (laneId, index, beat, value);
    // Called after the move, because the LFO ends are read from the point's new place in the
    // store.
    followCcPointsWithLfos (laneId, { index });
    recopyCcLanes();
    repaintRoll();
}

void PianoRollEditor::dragCcPoints (const RollPress& press)
{
    const auto& g = expressionPanel.ccGroup;

    if (g.pressPoints.empty())
        return;

    const auto [beat, value] = ccBeatAndValueAt (press);
    std::vector<double> pressTimes;

    for (const auto& p : g.pressPoints)
        pressTimes.push_back (p.first);

    const auto& selected = expressionPanel.ccSelectedPoints;
    // The shift is measured at the anchor, so snapping applies to the pressed point and the others
    // keep their distance from it. An anchor pressed at beat 2 with the pointer now at 3.5 asks
    // for 1.5 beats, before the neighbours limit it.
    const double shift = limitGroupShift (beat - g.anchorTime, pressTimes, selected);
    const double lift = value - g.anchorValue;
    std::vector<int> moved;

    for (const int index : selected)
    {
        if (index < 0 || static_cast<size_t> (index) >= g.pressPoints.size())
            continue;

        const auto [time, pressValue] = g.pressPoints[static_cast<size_t> (index)];
        // Values are clamped one by one: 0.5 and 0.9 lifted by 0.3 become 0.8 and 1.0. The
        // flattening is not lasting during the drag, since the next event starts from the press
        // values again.
        noteStore->moveCcLanePoint (g.ownerId, index, std::max (0.0, time + shift), std::clamp (pressValue + lift, 0.0, 1.0));
        moved.push_back (index);
    }

    followCcPointsWithLfos (g.ownerId, moved);
    recopyCcLanes();
    repaintRoll();
}

void PianoRollEditor::followCcPointsWithLfos (int laneId, const std::vector<int>& movedIndices)
{
    // Only a lane with LFOs is worth taking out of the store for an edit in place.
    if (const auto* cached = findCachedCcLane (laneId); cached == nullptr || cached->lfos.empty())
        return;

    auto* lane = noteStore->findCcLane (laneId);

    if (lane == nullptr)
        return;

    for (const int index : movedIndices)
    {
        if (! isValidIndex (index, lane->points))
            continue;

        const auto& p = lane->points[static_cast<size_t> (index)];

        for (auto& lfo : lane->lfos)
        {
            // LFO ends are tied to points by index, and a moved point hands on both its time and
            // its value. The two tests are independent because a block drag can move both ends of
            // one LFO.
            if (lfo.startAnchor == index)
            {
                lfo.startT = p.time;
                lfo.startValue = p.value;
            }

            if (lfo.endAnchor == index)
            {
                lfo.endT = p.time;
                lfo.endValue = p.value;
            }
        }
    }

    // Rendered once, after the last moved point, so no LFO is drawn with only one of its ends
    // updated.
    rerenderCcLaneLfos (*lane);
}

void PianoRollEditor::refreshCcLaneDrag (int laneId, bool force)
{
    auto& ex = expressionPanel;
    const auto now = clocks.getMillisecondCounter();

    // After a refresh at 1000 ms an event at 1016 is skipped and one at 1017 goes through. A
    // skipped event has already written its handles to the store, so the next refresh picks them
    // up.
    if (! force && now - ex.exprDragRefreshMs <= kDragRefreshMs)
        return;

    ex.exprDragRefreshMs = now;

    // The LFOs are rendered before the copy, so that the cache and the repaint get their new
    // shape.
    if (auto* lane = noteStore->findCcLane (laneId))
        rerenderCcLaneLfos (*lane);

    recopyCcLanes();
    repaintRoll();
}
