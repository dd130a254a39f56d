#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/WaveformCanvas.h"

#include <algorithm>
#include <cmath>

// Pitch LFOs on the notes: the presses on the active LFO's handles, the LFO menu, the badges,
// envelope lines and bodies of the other LFOs, and the releases of their gestures. The drags are
// in PianoRollEditorLfoHandleDrags.cpp, the geometry and hit tests in PianoRollEditorLfoGeometry.cpp.

namespace
{
/** How near a press must come: a depth point's Bezier handle, the point itself, the label line,
    a speed point, and the ring around the points that keeps a near miss from deactivating. */
constexpr float kHandleReach = 9.0f;
constexpr float kPointReach = 11.0f;
constexpr float kLineReach = 7.0f;
constexpr float kLineEndReach = 4.0f;
constexpr float kBadgeSideReach = 7.0f;
constexpr float kBadgeEndReach = 5.0f;
constexpr float kSpeedPointReach = 12.0f;
constexpr float kGuardRing = 18.0f;
/** The painted buttons answer this far around, the speed lane further. */
constexpr float kButtonGrowth = 3.0f;
constexpr float kSpeedLaneGrowth = 6.0f;
/** Handles pulled out of a corner point start this long (a fraction of the span). */
constexpr double kNewHandleLength = 0.08;
/** New speed points stay this far inside the lane's ends, which the end points hold. */
constexpr double kSpeedPointInset = 0.001;
/** A new depth point stays this far inside the LFO's span (note time). */
constexpr double kSpanInset = 1e-4;

constexpr int kPointEditGesture = 2;
constexpr int kHandleEditGesture = 5;

using Outcome = PianoRollEditor::PressOutcome;
using Hit = PianoRollEditor::NoteIndexHit;

float distanceTo (const RollPress& press, juce::Point<float> p) noexcept
{
    return std::hypot (p.x - press.x, p.y - press.y);
}

bool hitsGrown (const juce::Rectangle<float>& r, float growth, const RollPress& press) noexcept
{
    // A rectangle that was not drawn this frame is empty; grown, it would still answer.
    return ! r.isEmpty() && r.expanded (growth).contains (press.x, press.y);
}

void zeroHandles (CurvePoint& p) noexcept
{
    p.handleInX = p.handleInY = p.handleOutX = p.handleOutY = 0.0;
}

void sortStablyByTime (CurvePointList& points)
{
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
}

int indexOfTime (const CurvePointList& points, double time) noexcept
{
    for (size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].time - time) <= 1e-9)
            return static_cast<int> (i);

    return -1;
}

/** After an LFO's lists were stored: its waves drawn anew on the curve, the roll's copy current. */
void afterLfoEdit (PianoRollEditor& roll, int noteId)
{
    roll.reanchorNoteLfos (noteId);
    roll.syncNoteCache();
}

void storeDepthPoints (PianoRollEditor& roll, Hit lfo, const CurvePointList& points)
{
    roll.noteStore->setPitchLfoDepthPoints (lfo.noteId, lfo.index, points);
}

void clearLfoGestureState (RollLfoEditState& state)
{
    state.lfoDragDepthPoint = -1;
    state.lfoDragDepthHandle = 0;
    state.lfoDragSpeedPoint = -1;
    state.lfoDragNoteId = -1;
    state.lfoDragIndex = -1;
    state.lfoDragMode = RollLfoEditState::lfoDragArmed;
}

/** A drag of a depth point (handle 0) or of one of its handles (-1 incoming, +1 outgoing). */
void startDepthPointDrag (PianoRollEditor& roll, int pointIndex, int handle)
{
    clearLfoGestureState (roll.lfoEdit);
    roll.lfoEdit.lfoDragDepthPoint = pointIndex;
    roll.lfoEdit.lfoDragDepthHandle = handle;
    roll.setEditGesture (handle == 0 ? kPointEditGesture : kHandleEditGesture);

    if (handle != 0)
        roll.setMouseCursor (roll.cursors.pointCursor);
}

/** The LFO drag from its label line, envelope line, body (armed) or speed badge (cycles), with
    the LFO and its note's curve as they are at the press. The caller pushed the undo step. */
void startLfoDrag (PianoRollEditor& roll, const Note& note, int lfoIndex, int mode, const RollPress& press)
{
    auto& state = roll.lfoEdit;
    clearLfoGestureState (state);
    state.lfoDragNoteId = note.id;
    state.lfoDragIndex = lfoIndex;
    state.lfoDragMode = mode;
    state.lfoDragStart = { press.x, press.y };
    state.lfoDragSnapshot = note.pitchLfos[(size_t) lfoIndex];
    state.lfoDragPitchPoints = note.pitchPoints;

    // A tap on the badge leaves the speed lane open.
    if (mode == RollLfoEditState::lfoDragCycles)
    {
        state.lfoSpeedEditorNoteId = note.id;
        state.lfoSpeedEditorIndex = lfoIndex;
    }

    roll.setEditGesture (kPointEditGesture);
}

//==================================================================================================
// The active LFO's handles, one function per step of the press, in their order.

/** The Bezier handles of the depth points; of two in reach the incoming one. */
Outcome pressEnvelopeHandles (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const Hit lfo { note.id, lfoIndex };
    const auto in = roll.makeLfoGeometryInputs();
    const auto& points = note.pitchLfos[(size_t) lfoIndex].depthPoints;
    const int last = static_cast<int> (points.size()) - 1;

    for (int k = 0; k <= last; ++k)
    {
        const auto handles = RollLfoGeometry::pointHandles (in, note, lfoIndex, k);

        if (! points[(size_t) k].hasHandles() || ! handles)
            continue;

        const bool incoming = k > 0 && distanceTo (press, handles->in) <= kHandleReach;
        const bool outgoing = k < last && distanceTo (press, handles->out) <= kHandleReach;

        if (! incoming && ! outgoing)
            continue;

        auto edited = points;
        auto& point = edited[(size_t) k];
        roll.noteStore->pushUndo();

        if (press.right())
        {
            zeroHandles (point);
            storeDepthPoints (roll, lfo, edited);
            afterLfoEdit (roll, note.id);
            return Outcome::handled;
        }

        // Alt frees the handle from its partner.
        if (press.alt() && ! point.handlesBroken)
        {
            point.handlesBroken = true;
            storeDepthPoints (roll, lfo, edited);
            roll.syncNoteCache();
        }

        startDepthPointDrag (roll, k, incoming ? -1 : 1);
        return Outcome::handledQuietly;
    }

    return Outcome::passed;
}

/** The depth points: the right button removes one (two always stay), the middle button and Alt
    pull handles out of a corner point or make a point a corner again, a plain press drags it. */
Outcome pressEnvelopePoints (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const Hit lfo { note.id, lfoIndex };
    const auto& points = note.pitchLfos[(size_t) lfoIndex].depthPoints;
    const int last = static_cast<int> (points.size()) - 1;

    for (int k = 0; k <= last; ++k)
    {
        const auto position = roll.getLfoPointPosition (note, lfoIndex, k);

        if (! position || distanceTo (press, *position) > kPointReach)
            continue;

        auto edited = points;
        auto& point = edited[(size_t) k];
        // The handle a pull drags: the last point has only its incoming one.
        const int pulledHandle = k == last ? -1 : 1;

        if (press.right())
        {
            if (edited.size() <= 2)
                return Outcome::handledQuietly;

            roll.noteStore->pushUndo();
            edited.erase (edited.begin() + k);
            storeDepthPoints (roll, lfo, edited);
            afterLfoEdit (roll, note.id);
            return Outcome::handled;
        }

        roll.noteStore->pushUndo();

        if (press.middle())
        {
            if (point.hasHandles())
            {
                zeroHandles (point);
                storeDepthPoints (roll, lfo, edited);
                afterLfoEdit (roll, note.id);
                return Outcome::handled;
            }

            zeroHandles (point);
            point.handlesBroken = false;

            if (k > 0)
                point.handleInX = -std::min (kNewHandleLength, point.time);

            if (k < last)
                point.handleOutX = std::min (kNewHandleLength, 1.0 - point.time);

            storeDepthPoints (roll, lfo, edited);
            afterLfoEdit (roll, note.id);
            startDepthPointDrag (roll, k, pulledHandle);
            return Outcome::handled;
        }

        if (press.alt())
        {
            if (point.hasHandles())
            {
                zeroHandles (point);
                point.handlesBroken = false;
                storeDepthPoints (roll, lfo, edited);
                afterLfoEdit (roll, note.id);
            }

            startDepthPointDrag (roll, k, pulledHandle);
            return Outcome::handledQuietly;
        }

        startDepthPointDrag (roll, k, 0);
        return Outcome::handledQuietly;
    }

    return Outcome::passed;
}

/** The speed badge (a tap opens the speed lane, a drag sets the cycles), then the label line (a
    drag scales the depth). */
Outcome pressBadgeOrLabelLine (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    if (press.right() || press.middle())
        return Outcome::passed;

    const auto badge = roll.getLfoBadgePosition (note, lfoIndex);
    const bool onBadge = (badge && std::abs (press.x - badge->x) <= kBadgeSideReach
                          && press.y >= badge->yTop - kBadgeEndReach && press.y <= badge->yBottom + kBadgeEndReach)
                      || hitsGrown (roll.curveOverlays.lfoSpeedEditorButton, kButtonGrowth, press);

    if (onBadge)
    {
        roll.noteStore->pushUndo();
        startLfoDrag (roll, note, lfoIndex, RollLfoEditState::lfoDragCycles, press);
        return Outcome::handled;
    }

    const auto range = roll.getLfoScreenRange (note, lfoIndex);

    if (range && std::abs (press.y - range->y) <= kLineReach && press.x >= range->x0 - kLineEndReach
        && press.x <= range->x1 + kLineEndReach)
    {
        roll.noteStore->pushUndo();
        startLfoDrag (roll, note, lfoIndex, RollLfoEditState::lfoDragArmed, press);
        return Outcome::handledQuietly;
    }

    return Outcome::passed;
}

/** The ends of the range bracket move the LFO's anchor points in time. */
Outcome pressBounds (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];

    for (const bool start : { true, false })
    {
        const auto& bound = start ? roll.curveOverlays.lfoRangeStartHandle : roll.curveOverlays.lfoRangeEndHandle;
        const int anchor = start ? lfo.startAnchor : lfo.endAnchor;

        if (! hitsGrown (bound, kButtonGrowth, press) || anchor < 0 || anchor >= static_cast<int> (note.pitchPoints.size()))
            continue;

        // The anchor point moves in time only, as on its time rail.
        roll.noteStore->pushUndo();
        roll.selection.focusNoteId = note.id;
        roll.gestures.pointDragActive = true;
        roll.gestures.dragPointIndex = anchor;
        roll.noteGestures.pointTimeOnly = true;
        roll.noteGestures.pointPressX = press.x;
        roll.noteGestures.pointPressY = press.y;
        roll.noteGestures.pointPressTime = note.pitchPoints[(size_t) anchor].time;
        roll.noteGestures.pointPressValue = note.pitchPoints[(size_t) anchor].value;
        roll.noteGestures.groupPressNotes.clear();
        roll.noteGestures.groupPressPoints.clear();
        roll.setEditGesture (kPointEditGesture);
        roll.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        return Outcome::handled;
    }

    return Outcome::passed;
}

/** The phase button turns the wave upside down; a shapeless LFO has the default sine. */
Outcome pressPhaseOrShapeButton (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];

    if (! press.right() && hitsGrown (roll.curveOverlays.lfoFlipButton, kButtonGrowth, press))
    {
        auto shape = lfo.shapePoints.empty() ? makeDefaultSinePoints() : lfo.shapePoints;

        for (auto& p : shape)
        {
            p.value = juce::jlimit (-1.0, 1.0, -p.value);
            p.handleInY = -p.handleInY;
            p.handleOutY = -p.handleOutY;
        }

        roll.noteStore->pushUndo();
        roll.noteStore->setPitchLfoShapePoints (note.id, lfoIndex, shape);
        afterLfoEdit (roll, note.id);
        return Outcome::handled;
    }

    if (hitsGrown (roll.curveOverlays.lfoShapeButton, kButtonGrowth, press))
    {
        roll.openLfoDialogOn (note.id, lfoIndex);
        return Outcome::handled;
    }

    return Outcome::passed;
}

/** The speed lane: its points are grabbed or removed, a left press elsewhere adds one. */
Outcome pressSpeedLane (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const auto lane = roll.lfoEdit.lfoSpeedEditorBounds;

    if (! hitsGrown (lane, kSpeedLaneGrowth, press))
        return Outcome::passed;

    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    auto points = lfo.speedPoints;

    for (int i = 0; i < static_cast<int> (points.size()); ++i)
    {
        const auto& p = points[(size_t) i];
        const juce::Point<float> at (lane.getX() + lane.getWidth() * static_cast<float> (p.time),
                                     lane.getBottom() - lane.getHeight() * static_cast<float> (juce::jlimit (0.0, 1.0, p.value)));

        if (distanceTo (press, at) > kSpeedPointReach)
            continue;

        if (press.right())
        {
            if (points.size() <= 2)
                return Outcome::handledQuietly;

            roll.noteStore->pushUndo();
            points.erase (points.begin() + i);
            roll.noteStore->setPitchLfoEnvelopePoints (note.id, lfoIndex, points);
            afterLfoEdit (roll, note.id);
            return Outcome::handled;
        }

        roll.noteStore->pushUndo();
        clearLfoGestureState (roll.lfoEdit);
        roll.lfoEdit.lfoDragSpeedPoint = i;
        roll.setEditGesture (kPointEditGesture);
        return Outcome::handledQuietly;
    }

    if (press.right() || press.middle())
        return Outcome::handledQuietly;

    double u = (press.x - lane.getX()) / lane.getWidth();
    const double span = lfo.endT - lfo.startT;

    // On the time grid, unless Alt frees it.
    if (span > 1e-9 && note.lengthBeats > 1e-9)
    {
        const double beat = (span * u + lfo.startT) * note.lengthBeats + note.startBeat;
        const double snapped = roll.snapTime (beat, press.alt());
        u = ((snapped - note.startBeat) / note.lengthBeats - lfo.startT) / span;
    }

    const double time = juce::jlimit (kSpeedPointInset, 1.0 - kSpeedPointInset, u);
    const double value = juce::jlimit (0.0, 1.0, static_cast<double> ((lane.getBottom() - press.y) / lane.getHeight()));

    roll.noteStore->pushUndo();
    points.emplace_back (time, value);
    sortStablyByTime (points);
    roll.noteStore->setPitchLfoEnvelopePoints (note.id, lfoIndex, points);
    afterLfoEdit (roll, note.id);

    clearLfoGestureState (roll.lfoEdit);
    roll.lfoEdit.lfoDragSpeedPoint = indexOfTime (points, time);
    roll.setEditGesture (kPointEditGesture);
    return Outcome::handled;
}

/** The depth-envelope line: a press scales the depth, Alt or the middle button adds a depth point
    on the line (the line keeps its shape) and pulls its handle. */
Outcome pressEnvelopeLine (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const auto geometry = roll.getGeometry();
    const float noteX = geometry.beatToX (note.startBeat);
    const float noteW = geometry.getPixelsPerBeat() * static_cast<float> (note.lengthBeats);
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto line = roll.findLfoEnvelopeLineAt (press.x, press.y);

    if (press.right() || noteW <= 1.0f || line.noteId != note.id || line.index != lfoIndex)
        return Outcome::passed;

    const auto inSpan = [&lfo] (double t) { return juce::jlimit (lfo.startT + kSpanInset, lfo.endT - kSpanInset, t); };
    double t = inSpan ((press.x - noteX) / noteW);

    if (! press.alt() && ! press.middle())
    {
        // The second press of a double-click leaves the line to the double-click.
        if (press.clicks < 2)
        {
            roll.noteStore->pushUndo();
            startLfoDrag (roll, note, lfoIndex, RollLfoEditState::lfoDragArmed, press);
        }

        return Outcome::handled;
    }

    if (note.lengthBeats > 1e-9)
        t = inSpan ((roll.snapTime (note.startBeat + t * note.lengthBeats, press.ctrl()) - note.startBeat) / note.lengthBeats);

    const double u = (t - lfo.startT) / std::max (1e-9, lfo.endT - lfo.startT);
    auto points = lfo.depthPoints;

    if (points.empty())
        points = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

    roll.noteStore->pushUndo();
    points.emplace_back (u, juce::jlimit (0.0, 1.0, evalPitchCurve (points, u)));
    sortStablyByTime (points);
    storeDepthPoints (roll, { note.id, lfoIndex }, points);
    afterLfoEdit (roll, note.id);
    startDepthPointDrag (roll, indexOfTime (points, u), 1);
    return Outcome::handled;
}

/** A near miss of a depth point or handle changes nothing and keeps the LFO active. */
bool isInGuardRing (PianoRollEditor& roll, const RollPress& press, const Note& note, int lfoIndex)
{
    const auto in = roll.makeLfoGeometryInputs();
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const bool handlesShown = RollLfoGeometry::spanPixels (in.geometry, note, lfo) > 1.0f;

    for (int k = 0; k < static_cast<int> (lfo.depthPoints.size()); ++k)
    {
        const auto handles = RollLfoGeometry::pointHandles (in, note, lfoIndex, k);

        if (! handles)
            continue;

        if (distanceTo (press, handles->point) <= kGuardRing)
            return true;

        if (handlesShown && lfo.depthPoints[(size_t) k].hasHandles()
            && (distanceTo (press, handles->in) <= kGuardRing || distanceTo (press, handles->out) <= kGuardRing))
            return true;
    }

    return false;
}
} // namespace

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressActivePitchLfo (const RollPress& press)
{
    if (lfoEdit.lfoEditNoteId < 0)
        return PressOutcome::passed;

    const auto* cached = findCachedNote (lfoEdit.lfoEditNoteId);
    const int lfoIndex = lfoEdit.lfoEditIndex;

    if (cached != nullptr && RollLfoGeometry::isValidLfo (*cached, lfoIndex))
    {
        // A copy: the edits below refresh the cache under it.
        const Note note = *cached;

        for (auto step : { &pressEnvelopeHandles, &pressEnvelopePoints })
            if (const auto outcome = step (*this, press, note, lfoIndex); outcome != PressOutcome::passed)
                return outcome;

        // A pitch point wins over every other handle; the LFO stays active.
        if (findPitchPointAt (press.x, press.y).isHit())
            return PressOutcome::passed;

        for (auto step : { &pressBadgeOrLabelLine, &pressBounds, &pressPhaseOrShapeButton, &pressSpeedLane,
                           &pressEnvelopeLine })
            if (const auto outcome = step (*this, press, note, lfoIndex); outcome != PressOutcome::passed)
                return outcome;

        if (isInGuardRing (*this, press, note, lfoIndex))
            return PressOutcome::handled;
    }

    // Away from it: the end grip of a selected note and another LFO's line take the press on.
    if (findNoteEndGripAt (press.x, press.y) >= 0)
    {
        lfoEdit.lfoEditNoteId = lfoEdit.lfoEditIndex = -1;
        return PressOutcome::passed;
    }

    if (findLfoEnvelopeLineAt (press.x, press.y).isHit())
        return PressOutcome::passed;

    lfoEdit.lfoEditNoteId = lfoEdit.lfoEditIndex = -1;
    return PressOutcome::handled;
}

bool PianoRollEditor::pressPitchLfoMenu (const RollPress& press)
{
    if (! press.right())
        return false;

    const auto band = findPitchLfoBandAt (press.x, press.y);

    if (! band.isHit())
        return false;

    showPitchLfoMenu (band.noteId, band.index, press.screenPosition);
    return true;
}


bool PianoRollEditor::pressLfoBadgeOrEnvelope (const RollPress& press)
{
    if (press.right())
        return false;

    for (const bool badge : { true, false })
    {
        const auto hit = badge ? findLfoBadgeAt (press.x, press.y) : findLfoEnvelopeLineAt (press.x, press.y);
        const auto* note = findCachedNote (hit.noteId);

        if (note == nullptr || ! RollLfoGeometry::isValidLfo (*note, hit.index))
            continue;

        noteStore->pushUndo();
        startLfoDrag (*this, *note, hit.index, badge ? RollLfoEditState::lfoDragCycles : RollLfoEditState::lfoDragArmed,
                      press);
        return true;
    }

    return false;
}

bool PianoRollEditor::pressPitchLfoBody (const RollPress& press)
{
    const auto hit = findLfoBodyAt (press.x, press.y);
    const auto* note = findCachedNote (hit.noteId);

    if (note == nullptr || ! RollLfoGeometry::isValidLfo (*note, hit.index))
        return false;

    noteStore->pushUndo();
    startLfoDrag (*this, *note, hit.index, RollLfoEditState::lfoDragArmed, press);
    return true;
}

void PianoRollEditor::openLfoDialogOn (int noteId, int lfoIndex)
{
    const auto* note = findCachedNote (noteId);

    if (note == nullptr || ! RollLfoGeometry::isValidLfo (*note, lfoIndex))
        return;

    const auto lfo = note->pitchLfos[(size_t) lfoIndex];
    const int count = static_cast<int> (note->pitchPoints.size());
    const bool anchored = lfo.startAnchor >= 0 && lfo.startAnchor < lfo.endAnchor && lfo.endAnchor < count;

    openLfoDialog (noteId, anchored ? lfo.startAnchor : 0, anchored ? lfo.endAnchor : count - 1);
    lfoDialogRequest.lfoIndex = lfoIndex;

    if (auto* dialog = getOpenLfoDialog())
        dialog->loadSettings (lfo);
}

//==================================================================================================
bool PianoRollEditor::isPitchLfoGestureActive() const noexcept
{
    return lfoEdit.lfoDragDepthPoint >= 0 || lfoEdit.lfoDragSpeedPoint >= 0 || lfoEdit.lfoDragNoteId >= 0;
}

void PianoRollEditor::endPitchLfoGestures()
{
    clearLfoGestureState (lfoEdit);
}

bool PianoRollEditor::releasePitchLfoGestures (const RollPress&)
{
    // A point or handle drag of the active LFO: its note's link group follows now.
    if (lfoEdit.lfoDragSpeedPoint >= 0 || lfoEdit.lfoDragDepthPoint >= 0)
    {
        clearLfoGestureState (lfoEdit);
        clearEditGesture();

        if (findCachedNote (lfoEdit.lfoEditNoteId) != nullptr)
        {
            noteStore->propagateToLinkGroup (lfoEdit.lfoEditNoteId);
            syncNoteCache();
        }

        repaintRoll();
        return true;
    }

    if (lfoEdit.lfoDragNoteId < 0)
        return false;

    // The dragged LFO becomes the active one, with envelopes to edit.
    const Hit dragged { lfoEdit.lfoDragNoteId, lfoEdit.lfoDragIndex };
    clearLfoGestureState (lfoEdit);
    clearEditGesture();

    if (const auto* note = findCachedNote (dragged.noteId); note != nullptr && RollLfoGeometry::isValidLfo (*note, dragged.index))
    {
        lfoEdit.lfoEditNoteId = dragged.noteId;
        lfoEdit.lfoEditIndex = dragged.index;

        const auto& lfo = note->pitchLfos[(size_t) dragged.index];
        const bool noDepthEnvelope = lfo.depthPoints.empty();
        const bool noSpeedEnvelope = lfo.speedPoints.empty();
        const CurvePointList flat { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

        if (noDepthEnvelope)
            noteStore->setPitchLfoDepthPoints (dragged.noteId, dragged.index, flat);

        if (noSpeedEnvelope)
            noteStore->setPitchLfoEnvelopePoints (dragged.noteId, dragged.index, flat);

        syncNoteCache();
    }

    repaintRoll();
    return true;
}
