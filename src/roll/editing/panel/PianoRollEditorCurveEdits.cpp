// The EXPRESSION panel's pressure, slide and pan lanes: each focused or selected note's curve
// drawn over the note's span, edited like the CC lane (points, groups, handles, bends, a box)
// with a point menu that deletes, copies and pastes values, and lays LFOs or a simplify over the
// selection. Every change writes the whole curve back to the store, which keeps it sorted.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/panel/ExpressionPointEdits.h"
#include "ui/foundation/KeyBindings.h"

#include <algorithm>
#include <cmath>

using namespace ExpressionPointEdits;

namespace
{
// A press nearer than this to a point belongs to the point itself. Between 7 and 10 px the point
// is still hit, but a handle of a selected point may take the press instead, so a short handle
// close to its point can still be grabbed.
constexpr float kNoteCurveOnPointPx = 7.0f;
constexpr float kNoteCurveHitPx = 10.0f;
constexpr float kNoteCurveReachPx = 12.0f;
constexpr juce::uint32 kNoteCurveDragRefreshMs = 16;
/** A note no wider than this on screen has no curve to edit. */
constexpr float kMinNoteWidthPx = 1.0f;
// Guards the division by the segment's length in dragCurveSegment(). Two points at practically the
// same time leave nothing to bend.
constexpr double kMinSegmentSpan = 1e-6;
/** A new point is found again after sorting by its time and value, this close. */
constexpr double kFindAgain = 0.001;
constexpr int kNoteCurveHighlightSelectGesture = 0;

/** The note's span on screen. */
struct Span
{
    float x0 = 0.0f, x1 = 0.0f;

    float width() const noexcept { return x1 - x0; }
};

// Point times are fractions of the note, so 0 lies at x0 and 1 at x1. The span has to be taken
// anew whenever the view or the note may have changed.
Span spanOf (const PianoRollEditor& roll, const Note& note)
{
    return { roll.beatToX (note.startBeat), roll.beatToX (note.startBeat + note.lengthBeats) };
}

// Positions come back in curve order, so an index into the result is also an index into the curve.
// With a span from 100 to 300 px, a point at time 0.25 lands at x = 150.
std::vector<juce::Point<float>> pointPositions (const CurvePointList& curve, Span span, juce::Rectangle<float> body)
{
    std::vector<juce::Point<float>> positions;
    positions.reserve (curve.size());

    for (const auto& p : curve)
        positions.emplace_back (span.x0 + static_cast<float> (p.time) * span.width(),
                                PianoRollEditor::expressionValueToY (p.value, body));

    return positions;
}

// A handle is stored as an offset from its point, and an offset of zero in both directions means
// the point has none on that side.
bool hasCurveHandle (const CurvePoint& p, bool isIn) noexcept
{
    return isIn ? (p.handleInX != 0.0 || p.handleInY != 0.0) : (p.handleOutX != 0.0 || p.handleOutY != 0.0);
}

// The time offset is added to the point's time before scaling, while the value offset becomes a
// pixel height. That height is subtracted because y grows downward, so a positive offset draws
// above the point.
juce::Point<float> handlePosition (const CurvePoint& p, bool isIn, Span span, juce::Rectangle<float> body)
{
    const double hx = isIn ? p.handleInX : p.handleOutX;
    const double hy = isIn ? p.handleInY : p.handleOutY;
    return { span.x0 + static_cast<float> (p.time + hx) * span.width(),
             PianoRollEditor::expressionValueToY (p.value, body) - PianoRollEditor::expressionValueToHeight (hy, body) };
}

/** The first segment enclosing note time t whose curve passes within reach of y; -1 none. */
int segmentAt (const CurvePointList& curve, double t, float y, juce::Rectangle<float> body)
{
    if (curve.size() < 2)
        return -1;

    // The curve is evaluated once at t, since its height there is the same whichever segment is
    // asked. The loop then only finds the enclosing pair: with points at 0, 0.5 and 1, a t of
    // exactly 0.5 gives segment 0.
    const float curveY = PianoRollEditor::expressionValueToY (evalExpressionCurve (curve, t), body);

    for (size_t n = 0; n + 1 < curve.size(); ++n)
        if (curve[n].time <= t && t <= curve[n + 1].time && std::abs (curveY - y) <= kNoteCurveReachPx)
            return static_cast<int> (n);

    return -1;
}

// Selections, drags and open menus hold on to point indices while the curve may change under them,
// so indices are checked with this before they are used.
bool isCurvePointIndex (int index, const CurvePointList& points) noexcept
{
    return index >= 0 && static_cast<size_t> (index) < points.size();
}

juce::String menuValue (double value)
{
    return juce::String (static_cast<int> (std::lround (value * 127.0)));
}
} // namespace

//==================================================================================================
void PianoRollEditor::storeCurve (int noteId, int curveKind, const CurvePointList& points)
{
    // Any other kind writes nothing. This neither pushes an undo state nor refreshes the roll's
    // cached notes: callers push before the first write of an edit and sync or refresh afterwards.
    switch (curveKind)
    {
        case 1:  noteStore->setPressurePoints (noteId, points); break;
        case 2:  noteStore->setSlidePoints (noteId, points); break;
        case 3:  noteStore->setPanPoints (noteId, points); break;
        default: break;
    }
}

std::pair<double, double> PianoRollEditor::curveTimeAndValueAt (const RollPress& press, const Note& note, bool snap) const
{
    const auto body = getExpressionPanelArea();
    const auto span = spanOf (*this, note);
    // The y is held inside the panel, so a drag that leaves it at the top or bottom stays at the
    // end value.
    double value = expressionYToValue (std::clamp (press.y, body.getY(), body.getBottom()), body);
    double t = span.width() > kMinNoteWidthPx ? std::clamp (static_cast<double> ((press.x - span.x0) / span.width()), 0.0, 1.0)
                                              : 0.0;

    // Holding Alt turns snapping off for this press, even when the panel's snap is on.
    if (snap && expressionPanel.expressionSnap && ! press.alt())
    {
        // Snapping works on the beat in the song, not on the fraction of the note. For a note at
        // beat 1.25 lasting 2 beats, t = 0.3 is beat 1.85; if that snaps to 1.75, t becomes 0.25.
        // A snap to beat 1.0 would give -0.125, which the clamp turns into 0.
        if (note.lengthBeats > 0.0)
            t = std::clamp ((snapTime (note.startBeat + t * note.lengthBeats, false) - note.startBeat) / note.lengthBeats,
                            0.0, 1.0);

        value = snapValue (value, body.getHeight());
    }

    return { t, value };
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionCurve (const RollPress& press)
{
    // The press is tried in a fixed order: handles of the selected points, then presses that hit
    // no point (bend, box, new point, menus), then presses on a point. Each branch returns as soon
    // as it has claimed the press, so moving one changes which action wins where they overlap.
    const int kind = view.expressionLaneKind;
    const auto body = getExpressionPanelArea();
    const juce::Point<float> at { press.x, press.y };
    auto& ex = expressionPanel;

    // The point nearest the press among the focused and selected notes' curves.
    int hitNote = -1;
    int hit = -1;
    // The search starts at the hit radius and only a strictly smaller distance replaces the best
    // one. A point 10 px away is therefore not hit, and of two equally near points the one found
    // first wins.
    float best = kNoteCurveHitPx;

    for (const auto& note : noteCache)
    {
        if (! isNoteSelected (note.id))
            continue;

        const auto positions = pointPositions (*shownCurve (note, kind), spanOf (*this, note), body);

        for (size_t i = 0; i < positions.size(); ++i)
            if (const float d = positions[i].getDistanceFrom (at); d < best)
            {
                best = d;
                hitNote = note.id;
                hit = static_cast<int> (i);
            }
    }

    // A handle of a selected point, unless the press is right on a point of that note.
    if (const auto* owner = findCachedNote (ex.exprSelectedPointsNoteId))
    {
        const auto& curve = *shownCurve (*owner, kind);
        const auto span = spanOf (*this, *owner);

        if (! anyWithin (pointPositions (curve, span, body), at, kNoteCurveOnPointPx))
            for (const int index : ex.exprSelectedPoints)
            {
                if (! isCurvePointIndex (index, curve))
                    continue;

                for (const bool isIn : { true, false })
                    if (hasCurveHandle (curve[static_cast<size_t> (index)], isIn)
                        && handlePosition (curve[static_cast<size_t> (index)], isIn, span, body).getDistanceFrom (at) < kNoteCurveHitPx)
                    {
                        // The undo state is taken here at the press. The drag steps that follow
                        // write to the store without pushing again, so the whole pull is one undo
                        // step.
                        noteStore->pushUndo();
                        startCurveHandleDrag (press, owner->id, index, isIn, false, press.alt());
                        return PressOutcome::handled;
                    }
            }
    }

    if (hit < 0)
    {
        const auto* focus = findCachedNote (selection.focusNoteId);
        const auto span = focus != nullptr ? spanOf (*this, *focus) : Span {};
        // Away from the points, bending, adding and the curve menus work on the focused note only,
        // even when other selected notes' curves are drawn there. Both edges of the note count as
        // inside.
        const bool overFocus = focus != nullptr && span.width() > kMinNoteWidthPx && press.x >= span.x0 && press.x <= span.x1;
        const double t = overFocus ? std::clamp (static_cast<double> ((press.x - span.x0) / span.width()), 0.0, 1.0) : 0.0;

        if (overFocus && press.alt() && press.left())
        {
            const auto& curve = *shownCurve (*focus, kind);

            if (const int n = segmentAt (curve, t, press.y, body); n >= 0)
            {
                // The id is copied out before the store is written and the cache synced, so
                // nothing after syncNoteCache() reads through focus.
                const int noteId = focus->id;
                auto points = curve;
                points[static_cast<size_t> (n)].handlesBroken = points[static_cast<size_t> (n + 1)].handlesBroken = true;
                noteStore->pushUndo();
                storeCurve (noteId, kind, points);
                syncNoteCache();

                ex.exprSegmentPressed = true;
                ex.exprSegmentPressedNoteId = noteId;
                ex.exprSegmentPressedIndex = n;
                // The kind is remembered with the press, and the drag writes to this curve rather
                // than to whatever lane is showing at the time.
                ex.exprSegmentPressedKind = kind;
                ex.exprSelectedPointsNoteId = noteId;
                ex.exprSelectedPoints = { n, n + 1 };
                // The gesture number does not tell the drags apart: 5 serves both a segment bend
                // and a handle pull, and 7 both a single point and a group. dragExpressionCurve()
                // decides by the state flags, so these must be set along with the gesture.
                setEditGesture (5);
                return PressOutcome::handled;
            }
        }

        if (press.left() && KeyBindings::get().isGestureModifierDown (kNoteCurveHighlightSelectGesture, press.mods))
        {
            ex.exprLassoActive = true;
            // The first two entries keep the corner where the press began; the last two follow the
            // pointer during the drag.
            ex.exprLassoRect = { press.x, press.y, press.x, press.y };

            if (! press.shift())
            {
                ex.exprSelectedPoints.clear();
                ex.exprSelectedPointsNoteId = -1;
            }

            setEditGesture (12);
            return PressOutcome::handled;
        }

        if (overFocus && press.left())
        {
            // A new point, dragged on at once.
            const auto [newT, newValue] = curveTimeAndValueAt (press, *focus, true);
            auto points = *shownCurve (*focus, kind);
            points.emplace_back (newT, newValue);
            // The drag and the selection name the new point by its index, so its place must be
            // known in sorted order before it is stored. Added at 0.3 to points at 0, 0.5 and 1,
            // it becomes index 1. The stable sort puts it after an existing point at the same
            // time.
            std::stable_sort (points.begin(), points.end(),
                              [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });

            int index = -1;

            for (size_t i = 0; i < points.size() && index < 0; ++i)
                if (std::abs (points[i].time - newT) <= kFindAgain && std::abs (points[i].value - newValue) <= kFindAgain)
                    index = static_cast<int> (i);

            const int noteId = focus->id;
            noteStore->pushUndo();
            storeCurve (noteId, kind, points);
            syncNoteCache();

            ex.exprSelectedPoints = { index };
            ex.exprSelectedPointsNoteId = noteId;
            ex.exprPointDragActive = true;
            ex.exprPointDragNoteId = noteId;
            ex.exprPointDragIndex = index;
            setEditGesture (7);
            return PressOutcome::handled;
        }

        if (overFocus && press.right())
        {
            for (size_t i = 0; i < focus->exprLfos.size(); ++i)
            {
                const auto& lfo = focus->exprLfos[i];

                // An LFO's type counts from 0 while lane kinds count from 1, so pressure, kind 1,
                // matches type 0. Only the time range is compared, so a press at any height within
                // it opens the LFO's menu before the segment menu is considered.
                if (lfo.type == kind - 1 && lfo.startT <= t && t <= lfo.endT)
                {
                    showExprLfoMenu (focus->id, static_cast<int> (i), press.screenPosition);
                    return PressOutcome::handled;
                }
            }

            if (const int n = segmentAt (*shownCurve (*focus, kind), t, press.y, body); n >= 0)
            {
                juce::PopupMenu menu;
                menu.addItem (1, "Add LFO...", canOpenLfoDialog());
                // The menu's answer may arrive after the editor is gone, so the callback checks
                // the safe pointer before touching any member. It carries the note's id and the
                // segment's index, not references into the curve.
                showRollMenu (std::move (menu), press.screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), noteId = focus->id, kind, n] (int result) {
                    if (safe == nullptr)
                        return;

                    if (result == 1)
                        openExprLfoDialog (noteId, kind, n, n + 1);
                });
                return PressOutcome::handled;
            }

            if (! ex.exprSelectedPoints.empty())
            {
                ex.exprSelectedPoints.clear();
                ex.exprSelectedPointsNoteId = -1;
            }
        }

        return PressOutcome::handled;
    }

    const auto& note = *findCachedNote (hitNote);
    const auto& curve = *shownCurve (note, kind);
    const auto span = spanOf (*this, note);
    const auto& point = curve[static_cast<size_t> (hit)];
    // The selected indices belong to one note at a time. The same index on another note's curve is
    // not a selected point, which is why the owner is compared first.
    const bool ownsSelection = ex.exprSelectedPointsNoteId == hitNote;
    const bool hitSelected = ownsSelection && ex.exprSelectedPoints.count (hit) > 0;
    const bool inGroup = hitSelected && ex.exprSelectedPoints.size() > 1;

    // A selected point's own handles, when the press is not right on the point.
    if (hitSelected && pointPositions (curve, span, body)[static_cast<size_t> (hit)].getDistanceFrom (at) >= kNoteCurveOnPointPx)
        for (const bool isIn : { true, false })
            if (hasCurveHandle (point, isIn) && handlePosition (point, isIn, span, body).getDistanceFrom (at) < kNoteCurveHitPx)
            {
                noteStore->pushUndo();
                startCurveHandleDrag (press, hitNote, hit, isIn, false, press.alt());
                return PressOutcome::handled;
            }

    // The first point and a curve of two keep their points.
    const bool deletable = hit > 0 && curve.size() > 2;

    // A right press deletes a single point, but inside a group it falls through to the menu so the
    // group can be acted on. A double click deletes just the point hit, even in a group. A right
    // press on a point that may not be deleted, such as index 0, also goes on to the menu.
    if (deletable && ((press.right() && ! inGroup) || press.clicks >= 2))
    {
        noteStore->pushUndo();

        switch (kind)
        {
            case 1:  noteStore->deletePressurePoint (hitNote, hit); break;
            case 2:  noteStore->deleteSlidePoint (hitNote, hit); break;
            default: noteStore->deletePanPoint (hitNote, hit); break;
        }

        // Deleting a point moves every later index down by one, so old point 3 becomes 2. Clearing
        // the selection keeps it from naming the wrong points.
        ex.exprSelectedPoints.clear();
        ex.exprSelectedPointsNoteId = -1;
        syncNoteCache();
        return PressOutcome::handled;
    }

    if (press.alt() || press.middle())
    {
        noteStore->pushUndo();

        // Alt on a selected point that has handles removes them. Otherwise Alt, or the middle
        // button, starts pulling an out handle, marked as newly created when the point has none
        // yet.
        if (press.alt() && hitSelected && point.hasHandles())
        {
            auto points = curve;
            clearHandles (points[static_cast<size_t> (hit)]);
            storeCurve (hitNote, kind, points);
            syncNoteCache();
            return PressOutcome::handled;
        }

        // Shift extends the selection only within the same note; a point on another note starts a
        // new one.
        if (! press.shift() || ! ownsSelection)
            ex.exprSelectedPoints.clear();

        ex.exprSelectedPointsNoteId = hitNote;
        ex.exprSelectedPoints.insert (hit);
        startCurveHandleDrag (press, hitNote, hit, false, ! point.hasHandles(), false);
        return PressOutcome::handled;
    }

    if (press.right())
    {
        // showCurvePointMenu() takes its points from the selection, so the pressed point has to be
        // selected before the call. A press on a point already in the group keeps the whole group.
        if (! hitSelected)
        {
            ex.exprSelectedPoints = { hit };
            ex.exprSelectedPointsNoteId = hitNote;
        }

        showCurvePointMenu (hitNote, kind, press.screenPosition);
        return PressOutcome::handled;
    }

    noteStore->pushUndo();
    ex.exprPointPressed = true;
    ex.exprPointPressedNoteId = hitNote;
    ex.exprPointPressedIndex = hit;
    setEditGesture (7);

    if (inGroup)
    {
        auto& g = ex.curveGroup;
        g.active = true;
        g.ownerId = hitNote;
        g.curveKind = kind;
        g.anchorIndex = hit;
        g.anchorTime = point.time;
        g.anchorValue = point.value;
        g.pressPoints.clear();

        // The whole curve is remembered, not just the selected points. That keeps the list aligned
        // with the curve's indices and gives dragCurvePoints() the times of the unselected points
        // it must not pass.
        for (const auto& p : curve)
            g.pressPoints.emplace_back (p.time, p.value);

        return PressOutcome::handled;
    }

    // With point 1 selected, a Shift press on point 3 of the same note selects both, but this drag
    // moves only point 3. Moving them together takes another press on one of them, which then
    // counts as a group.
    if ((! press.shift() && ! hitSelected) || ! ownsSelection)
        ex.exprSelectedPoints.clear();

    ex.exprSelectedPoints.insert (hit);
    ex.exprSelectedPointsNoteId = hitNote;
    ex.exprPointDragActive = true;
    ex.exprPointDragNoteId = hitNote;
    ex.exprPointDragIndex = hit;
    return PressOutcome::handled;
}

// The menu works on a copy of the selection taken when it opens, and its callback finds the note
// again by id in the store. The curve may have changed by then, so each index is checked against
// the fresh points.
void PianoRollEditor::showCurvePointMenu (int noteId, int curveKind, juce::Point<int> screenPosition)
{
    const auto& ex = expressionPanel;
    const std::vector<int> selected (ex.exprSelectedPoints.begin(), ex.exprSelectedPoints.end());
    const int count = static_cast<int> (selected.size());
    const auto* note = findCachedNote (noteId);

    if (note == nullptr || selected.empty())
        return;

    const auto& curve = *shownCurve (*note, curveKind);

    juce::PopupMenu menu;
    menu.addItem (1, "Delete " + pointCount (count));
    menu.addSeparator();

    if (count == 1 && isCurvePointIndex (selected.front(), curve))
        menu.addItem (2, "Copy value (" + menuValue (curve[static_cast<size_t> (selected.front())].value) + ")");

    // A negative clipboard value means nothing has been copied; 0 is a real value and can be
    // pasted.
    if (ex.curveClipboardValue >= 0.0)
        menu.addItem (3, "Paste value (" + menuValue (ex.curveClipboardValue) + ") to " + pointCount (count));

    if (count > 1)
    {
        menu.addSeparator();
        menu.addItem (4, "Add LFO...", canOpenLfoDialog());
    }

    if (count > 2)
        menu.addItem (5, "Simplify " + juce::String (count) + " points  (Ctrl+Q)");

    showRollMenu (std::move (menu), screenPosition, [this, safe = juce::Component::SafePointer<PianoRollEditor> (this), noteId, curveKind, selected] (int result) {
        if (safe == nullptr)
            return;

        const auto* stored = noteStore->findNote (noteId);

        if (stored == nullptr)
            return;

        auto points = *shownCurve (*stored, curveKind);
        auto& panel = expressionPanel;

        // Only delete and paste write the curve here, and they break out to the sync and repaint
        // below. The other choices return early.
        switch (result)
        {
            case 1:
            {
                // Checked before the undo push, so a curve that cannot lose a point leaves no
                // empty undo step. With five points and 1 to 4 selected, points 4, 3 and 2 go and
                // the loop stops at two, leaving 0 and 1. Going downward keeps the remaining
                // indices valid.
                if (points.size() <= 2)
                    return;

                noteStore->pushUndo();

                // From the highest index down; a curve keeps two points.
                for (auto it = selected.rbegin(); it != selected.rend() && points.size() > 2; ++it)
                    if (isCurvePointIndex (*it, points))
                        points.erase (points.begin() + *it);

                storeCurve (noteId, curveKind, points);
                panel.exprSelectedPoints.clear();
                panel.exprSelectedPointsNoteId = -1;
                break;
            }
            case 2:
                if (isCurvePointIndex (selected.front(), points))
                    panel.curveClipboardValue = points[static_cast<size_t> (selected.front())].value;

                return;
            case 3:
            {
                if (panel.curveClipboardValue < 0.0)
                    return;

                noteStore->pushUndo();

                // Only the values change, so times and handles stay and the same indices remain
                // selected.
                for (const int index : selected)
                    if (isCurvePointIndex (index, points))
                        points[static_cast<size_t> (index)].value = panel.curveClipboardValue;

                storeCurve (noteId, curveKind, points);
                break;
            }
            case 4:
                // The LFO covers the stretch from the first to the last selected point, whatever
                // lies between: a selection of 1, 4 and 6 spans points 1 to 6.
                if (selected.size() >= 2)
                    openExprLfoDialog (noteId, curveKind, selected.front(), selected.back());

                return;
            case 5:
                openExpressionSimplify();
                return;
            default:
                return;
        }

        syncNoteCache();
        repaintRoll();
    });
}

// Records the pull without changing the curve; the first write comes from dragCurveHandle(). The
// lane's kind is fixed here, so later steps write to the curve that was pressed. Callers push the
// undo state first.
void PianoRollEditor::startCurveHandleDrag (const RollPress& press, int noteId, int pointIndex, bool isIn, bool create,
                                            bool breakHandles)
{
    expressionPanel.curveHandle = RollExpressionPanelState::HandleDrag::starting (noteId, view.expressionLaneKind, pointIndex, isIn,
                                                                                create, breakHandles, { press.x, press.y });
    setEditGesture (5);
}

//==================================================================================================
bool PianoRollEditor::dragExpressionCurve (const RollPress& press)
{
    // Exactly one branch runs per step, in this order of priority. The result is false when no
    // curve drag is under way, which tells the caller the movement was not used here.
    auto& ex = expressionPanel;

    if (ex.exprPointDragActive)
        dragCurvePoint (press);
    else if (ex.curveGroup.active)
        dragCurvePoints (press);
    else if (ex.curveHandle.active)
        dragCurveHandle (press);
    else if (ex.exprSegmentPressed)
        dragCurveSegment (press);
    else if (ex.exprLassoActive)
    {
        ex.exprLassoRect[2] = press.x;
        ex.exprLassoRect[3] = press.y;

        // Only the focused note's points: the box never reaches into the other notes' curves.
        const auto* focus = findCachedNote (selection.focusNoteId);

        if (const auto* curve = focus != nullptr ? shownCurve (*focus, view.expressionLaneKind) : nullptr)
        {
            const auto box = juce::Rectangle<float>::leftTopRightBottom (
                std::min (ex.exprLassoRect[0], press.x), std::min (ex.exprLassoRect[1], press.y),
                std::max (ex.exprLassoRect[0], press.x), std::max (ex.exprLassoRect[1], press.y));
            const auto positions = pointPositions (*curve, spanOf (*this, *focus), getExpressionPanelArea());

            // The selection is rebuilt from the whole box at each step, so points drop out again
            // when the box shrinks.
            ex.exprSelectedPoints = indicesInside (positions, box);
            ex.exprSelectedPointsNoteId = focus->id;
        }

        repaintRoll();
    }
    else
        return false;

    return true;
}

void PianoRollEditor::dragCurvePoint (const RollPress& press)
{
    const int noteId = expressionPanel.exprPointDragNoteId;
    const int index = expressionPanel.exprPointDragIndex;
    const int kind = view.expressionLaneKind;

    // The roll's copy says whether the note is still there; the store holds the drag's last step.
    const auto* note = findCachedNote (noteId) != nullptr ? noteStore->findNote (noteId) : nullptr;
    const auto* curve = note != nullptr ? shownCurve (*note, kind) : nullptr;

    if (curve == nullptr || ! isCurvePointIndex (index, *curve))
        return;

    auto points = *curve;
    auto [t, value] = curveTimeAndValueAt (press, *note, true);
    const auto i = static_cast<size_t> (index);
    // The point is held between its neighbours, so sorting in the store cannot change its index
    // during the drag. Between neighbours at 0.2 and 0.8 it stays in that range; the first and
    // last points have no limit on their outer side.
    t = limitBetweenNeighbours (t, i > 0 ? std::optional<double> (points[i - 1].time) : std::nullopt,
                                i + 1 < points.size() ? std::optional<double> (points[i + 1].time) : std::nullopt);

    // Handles are offsets from the point, so they travel with it and need no change here.
    points[i].time = t;
    points[i].value = value;
    storeCurve (noteId, kind, points);

    // New notes start from the value drawn last.
    tools.autoExpressionDefaults[static_cast<size_t> (kind - 1)] = value;
    refreshCurveDrag (noteId);
}

void PianoRollEditor::dragCurvePoints (const RollPress& press)
{
    const auto& g = expressionPanel.curveGroup;
    const auto* note = findCachedNote (g.ownerId) != nullptr ? noteStore->findNote (g.ownerId) : nullptr;
    const auto* curve = note != nullptr ? shownCurve (*note, g.curveKind) : nullptr;

    if (curve == nullptr || g.pressPoints.empty())
        return;

    auto points = *curve;
    // The pointer is read unsnapped, because its travel since the press is applied to the whole
    // block and the points keep their spacing.
    const auto [t, value] = curveTimeAndValueAt (press, *note, false);
    std::vector<double> pressTimes;

    for (const auto& p : g.pressPoints)
        pressTimes.push_back (p.first);

    // The store keeps the curve sorted and the selection names points by index, so the block may
    // not pass an unselected point: it stops just short of it.
    const auto& selected = expressionPanel.exprSelectedPoints;
    // Each step is worked out from the press, not from the last step. If the anchor went from 0.4
    // to 0.55, a point pressed at 0.6 goes to 0.75, unless the limit shortens the shift. With a
    // lift of 0.2, a value of 0.9 stops at 1.0 and returns to 0.9 when the pointer comes back.
    const double shift = limitGroupShift (t - g.anchorTime, pressTimes, selected);
    const double lift = value - g.anchorValue;

    for (const int index : selected)
    {
        // The index must fit both the stored curve and the list made at the press, as the curve
        // may have changed length since.
        if (! isCurvePointIndex (index, points) || static_cast<size_t> (index) >= g.pressPoints.size())
            continue;

        const auto [pressTime, pressValue] = g.pressPoints[static_cast<size_t> (index)];
        points[static_cast<size_t> (index)].time = std::clamp (pressTime + shift, 0.0, 1.0);
        points[static_cast<size_t> (index)].value = std::clamp (pressValue + lift, 0.0, 1.0);
    }

    storeCurve (g.ownerId, g.curveKind, points);
    refreshCurveDrag (g.ownerId);
}

void PianoRollEditor::dragCurveHandle (const RollPress& press)
{
    auto& h = expressionPanel.curveHandle;
    const juce::Point<float> pointer { press.x, press.y };

    // Until this accepts the movement, nothing is written, so the curve stays as it was at the
    // press.
    if (! ExpressionPointEdits::followHandlePull (h, pointer))
        return;

    const auto* note = findCachedNote (h.ownerId) != nullptr ? noteStore->findNote (h.ownerId) : nullptr;
    const auto* curve = note != nullptr ? shownCurve (*note, h.curveKind) : nullptr;

    if (curve == nullptr || ! isCurvePointIndex (h.pointIndex, *curve))
        return;

    const auto span = spanOf (*this, *note);

    if (span.width() <= kMinNoteWidthPx)
        return;

    const auto body = getExpressionPanelArea();
    auto points = *curve;
    auto& point = points[static_cast<size_t> (h.pointIndex)];
    const juce::Point<float> at { span.x0 + static_cast<float> (point.time) * span.width(),
                                  expressionValueToY (point.value, body) };
    const auto pull = handlePull (at, pointer, press.shift());

    if (h.breakHandles && ! h.create)
        point.handlesBroken = true;

    // Pixels become the note's own units: on a note 200 px wide, a pull of 30 px to the right is a
    // time offset of 0.15. The vertical part is negated because upward on screen means a higher
    // value.
    setPulledHandle (point, h.isIn, pull.x / span.width(), -expressionPixelsToValue (pull.y, body));
    storeCurve (h.ownerId, h.curveKind, points);
    refreshCurveDrag (h.ownerId);
}

void PianoRollEditor::dragCurveSegment (const RollPress& press)
{
    const auto& ex = expressionPanel;
    const int noteId = ex.exprSegmentPressedNoteId;
    const int n = ex.exprSegmentPressedIndex;
    const int kind = ex.exprSegmentPressedKind;
    const auto* note = findCachedNote (noteId) != nullptr ? noteStore->findNote (noteId) : nullptr;
    const auto* curve = note != nullptr ? shownCurve (*note, kind) : nullptr;

    if (curve == nullptr || n < 0 || ! isCurvePointIndex (n + 1, *curve))
        return;

    const auto span = spanOf (*this, *note);
    const auto body = getExpressionPanelArea();
    auto points = *curve;
    auto& a = points[static_cast<size_t> (n)];
    auto& b = points[static_cast<size_t> (n + 1)];

    // The time span and the note's width are both divisors below, so a segment or note with no
    // usable size is left alone.
    if (b.time - a.time <= kMinSegmentSpan || span.width() <= kMinNoteWidthPx || body.getHeight() <= 1.0f)
        return;

    // Both handles aim at one spot of the segment, never quite at its ends.
    const double r = std::clamp ((static_cast<double> ((press.x - span.x0) / span.width()) - a.time) / (b.time - a.time),
                                 0.05, 0.95);
    // With ends at 0.2 and 0.6 and the pointer at 0.5, r is 0.75 and the aim is time 0.5, so the
    // out handle gets +0.3 and the in handle -0.1. With the pointer at 0.9, r stops at 0.95 and
    // the aim at 0.58. The handles on the outer sides of both points are not written.
    const double aimTime = a.time + r * (b.time - a.time);
    const double aimValue = expressionYToValue (press.y, body);
    a.handleOutX = aimTime - a.time;
    a.handleOutY = aimValue - a.value;
    b.handleInX = aimTime - b.time;
    b.handleInY = aimValue - b.value;
    a.handlesBroken = b.handlesBroken = true;

    storeCurve (noteId, kind, points);
    refreshCurveDrag (noteId);
}

// Called after each stored drag step, but limits how often the screen follows. The store already
// has the step, while the roll's cached notes can lag behind it, which is why the drag methods
// read their curve from the store.
void PianoRollEditor::refreshCurveDrag (int noteId)
{
    auto& ex = expressionPanel;
    const auto now = clocks.getMillisecondCounter();

    // A step that comes 16 ms or less after the last refresh is skipped here: after a refresh at
    // 1000, one at 1016 waits and one at 1017 goes through.
    if (now - ex.exprDragRefreshMs <= kNoteCurveDragRefreshMs)
        return;

    ex.exprDragRefreshMs = now;
    finishPointDrag (noteId);
    repaintRoll();
}
